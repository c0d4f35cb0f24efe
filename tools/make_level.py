#!/usr/bin/env python3
"""Writes the sample runner levels (scenes/level1.json, scenes/lava_tower.json)."""
import json, os, sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "scenes")


def box(name, pos, size, tag="TANAH", extra=None):
    o = {"name": name, "tag": tag, "position": pos,
         "components": [{"type": "BoxCollider", "size": size},
                        {"type": "Renderer", "mesh": "box"}]}
    if extra:
        o["components"] += extra
    return o


def trigger(name, pos, size, tag):
    return {"name": name, "tag": tag, "position": pos,
            "components": [{"type": "BoxCollider", "size": size, "is_trigger": True}]}


def runner(start, lava=False):
    ctl = {"type": "PlayerControlFps", "speedAWAL": 6, "tambahanspeed": 6,
           "script_player_lain": {"object": "PlayerLain", "component": "PlayerControlFps"},
           "targetLOOKAT_gameobject": {"object": "LookTarget"},
           "CAMERA": {"object": "CameraHolder"}, "SKYBOX": {"object": "Sky"},
           "maincamera1": {"object": "CameraHolder/Camera1"}, "maincamera2": {"object": "CameraHolder/Camera2"},
           "maincamera3": {"object": "CameraHolder/Camera3"}, "maincamera4": {"object": "CameraHolder/Camera4"},
           "variableJoystick": {"object": "Canvas/MoveStick", "component": "Joystick"},
           "LIGHT": {"object": "Sun", "component": "Light"},
           "collider_JUMP": {"template": "JumpPuff"}, "iniMEDIUM": True,
           "PANELGAMEOVER": {"template": "GameOver"}, "PANELWIN": {"object": "WinPanel"},
           "PANELNATIVEADS": {"object": "NativeAds"},
           "CANVAS_CHECKPOINT_REWARD": {"template": "Reward"}, "efekCHECKPOINT": {"template": "Sparkle"}}
    if lava:
        ctl["INI_LAVA_TOWER"] = True
        ctl["LAVA_JURANG"] = {"object": "Lava"}
    return {"name": "Player", "tag": "PLAYER", "position": start,
            "components": [{"type": "Rigidbody", "mass": 1, "freeze_rotation": True},
                           {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8},
                           {"type": "SphereCollider", "center": [0, -0.85, 0], "radius": 0.35, "is_trigger": True},
                           ctl,
                           {"type": "KickHitbox", "anim": {"object": "Player/Model", "component": "Animator"},
                            "hitbox": {"object": "Player/KickFoot"}}],
            "children": [{"name": "Model", "components": [
                {"type": "Animator", "parameters": {"jalan": "bool", "jump": "bool", "dead": "trigger", "hidup": "trigger",
                                                    "kick": "trigger"}}]},
                         # The foot that hits during a kick; KickHitbox shows it briefly.
                         {"name": "KickFoot", "tag": "playerattack1", "active": False, "position": [0, 0, 1.1],
                          "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.6]}]}]}


def ghost(name, pos):
    return {"name": name, "tag": "ENEMY", "position": pos,
            "components": [
                {"type": "Rigidbody", "mass": 10, "freeze_rotation": True},
                {"type": "CapsuleCollider", "radius": 0.6, "height": 2},
                {"type": "SphereCollider", "radius": 6, "is_trigger": True},
                {"type": "Animator", "parameters": {"run": "bool", "dead": "bool"}},
                {"type": "AudioSource", "clip": "pocong"},
                {"type": "Enemy", "darah": 3, "speed": 0}],
            "children": [{"name": "Model", "components": [
                {"type": "Renderer", "mesh": "capsule", "material": "pocong"},
                {"type": "Animator", "parameters": {"attack": "trigger"}},
                {"type": "EnemyAnimator", "level1": True}]}]}


def common(start, look, climbing=False):
    return [
        {"name": "PlayerLain", "components": [{"type": "PlayerControlFps", "enabled": False,
                                               "script_player_lain": {"object": "Player", "component": "PlayerControlFps"}}]},
        {"name": "LookTarget", "position": look, "rotation": [0, -90, 0],
         "components": [{"type": "HeightFollower", "target": {"object": "Player"}}] if climbing else []},
        {"name": "CameraHolder", "position": start, "children": [
            {"name": "Camera1", "components": [{"type": "Camera", "is_main": True}]},
            {"name": "Camera2", "active": False, "position": [0, 3, -6], "components": [{"type": "Camera"}]},
            {"name": "Camera3", "active": False, "position": [0, 8, -8], "components": [{"type": "Camera"}]},
            {"name": "Camera4", "active": False, "position": [6, 3, 0], "components": [{"type": "Camera"}]}]},
        {"name": "Sky", "components": [{"type": "Renderer", "mesh": "sphere", "material": "sky"}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "shadows": "none"}]},
        {"name": "Save", "components": [{"type": "PlayerSave"}]},
        {"name": "NativeAds", "active": False, "components": [{"type": "Canvas"}]},
        {"name": "WinPanel", "active": False,
         "components": [{"type": "Canvas"}, {"type": "mainmenu", "gantiscenestring": "levelselect"}], "children": [
            {"name": "Restart", "components": [
                {"type": "Image"},
                {"type": "Button", "on_click": [
                    {"object": "Player", "component": "PlayerControlFps", "call": "PLAYERrestartgame"}]}]},
            # Back to the level select, where the level just finished has unlocked the next one.
            {"name": "Next", "components": [
                {"type": "Image"},
                {"type": "Button", "on_click": [
                    {"object": "WinPanel", "component": "mainmenu", "call": "GANTI_SCENE"}]}]}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "MoveStick", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0],
                                                  "anchored_position": [200, 200], "size": [300, 300]},
                                                 {"type": "Joystick"}]},
            {"name": "JumpButton", "components": [{"type": "RectTransform", "anchor_min": [1, 0], "anchor_max": [1, 0],
                                                   "anchored_position": [-200, 200], "size": [160, 160]},
                                                  {"type": "Image"},
                                                  {"type": "Button", "on_click": [
                                                      {"object": "Player", "component": "PlayerControlFps", "call": "BTNJUMP"}]}]}]},
    ]


TEMPLATES = {
    "JumpPuff": {"name": "JumpPuff", "components": [{"type": "Renderer", "mesh": "sphere", "material": "puff"}]},
    "GameOver": {"name": "GameOver", "components": [{"type": "Canvas"}, {"type": "mainmenu"}],
                 "children": [{"name": "TryAgain", "components": [
                     {"type": "RectTransform", "size": [300, 90]}, {"type": "Image"},
                     {"type": "Button", "on_click": [{"object": "GameOver", "component": "mainmenu",
                                                      "call": "KLIK_TRYAGAIN_BANGKIT"}]}]}]},
    "Reward": {"name": "Reward", "components": [{"type": "Canvas"},
                                                {"type": "mainmenu"}, {"type": "Reward_Checkpoint",
                                                 "TOTALHADIAH": {"object": "Reward/Total", "component": "Text"}}],
               "children": [{"name": "Total", "components": [{"type": "Text"}]},
                            {"name": "Claim", "components": [
                                {"type": "Image"},
                                {"type": "Button", "on_click": [
                                    {"object": "Reward", "component": "Reward_Checkpoint", "call": "CLAIM_REWARD"},
                                    {"object": "Reward", "component": "mainmenu", "call": "KLIK_DESTROY_THIS"}]}]}]},
    "Sparkle": {"name": "Sparkle", "components": [{"type": "Renderer", "mesh": "sphere", "material": "sparkle"}]},
}


def checkpoint_marker(name, number, pos):
    # The marker's number rides in the name of its linked object.
    return {"name": name, "tag": "CHECKPOINT", "position": pos,
            "components": [{"type": "BoxCollider", "size": [6, 3, 1], "is_trigger": True},
                           {"type": "SphereCollider", "radius": 1.5, "is_trigger": True},
                           {"type": "Animator"},
                           {"type": "logicOBJECT", "iniCHECKPOINT": True,
                            "checkpointOBJ": {"object": name + "/Flag"},
                            "object_part": {"object": name + "/Posisi" + str(number)}}],
            "children": [{"name": "Flag", "components": [{"type": "Renderer", "mesh": "box", "material": "flag"}]},
                         {"name": "Posisi" + str(number)}]}


def hud():
    def text(name, y, **flags):
        c = {"type": "UItext", "text": {"object": "Hud/" + name, "component": "Text"}}
        c.update(flags)
        return {"name": name, "components": [
            {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "anchored_position": [160, y],
             "size": [300, 50]},
            {"type": "Text"}, c]}
    clock = {"name": "Clock", "components": [
        {"type": "RectTransform", "anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "anchored_position": [0, -40],
         "size": [200, 60]},
        {"type": "Text"}, {"type": "UItexttimerscore", "text": {"object": "Hud/Clock", "component": "Text"}}]}
    return {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        clock,
        text("Deaths", -40, saveDEAD=True),
        text("BestDeaths", -90, saveHIGHSCOREDEAD=True),
        text("BestTime", -140, saveHIGHSCOREtimer=True),
        text("Money", -190, iniUANG=True),
        text("Level", -240, initext_LEVELBERAPA=True)]}


def level1():
    start, look = [0, 1.4, -4], [0, 1.4, 0]
    objs = common(start, look) + [runner(start)]
    objs += [
        box("Start", [0, 0, 0], [6, 1, 12]),
        box("Platform2", [0, 0, 14], [6, 1, 10]),
        box("Platform3", [0, 0, 26], [6, 1, 8], tag="TANAHANIM",
            extra=[{"type": "PlatformMover", "offset": [2, 0, 0], "speed": 1}]),
        box("Platform4", [0, 0, 39], [6, 1, 12]),
        trigger("Ravine", [0, -6, 20], [80, 2, 140], "jurang"),
        checkpoint_marker("Checkpoint1", 1, [0, 1.5, 13]),
        checkpoint_marker("Checkpoint2", 2, [0, 1.5, 36]),
        trigger("Finish", [0, 1.5, 42], [6, 3, 1], "FINISH"),
        # A ghost's touch sits off the bot's path, beside the second platform.
        trigger("EnemyTouch", [2.5, 1.5, 16], [1, 2, 1], "enemy"),
        ghost("Pocong", [2, 1.5, 45]),
        hud(),
        # Back to the main menu of the whole game (the game file's "menu" scene).
        {"name": "MenuBar", "components": [{"type": "Canvas"}, {"type": "mainmenu", "MAP3": "menu"}], "children": [
            {"name": "Menu", "components": [
                {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1],
                 "anchored_position": [120, -60], "size": [180, 70]},
                {"type": "Image"},
                {"type": "Button", "on_click": [{"object": "MenuBar", "component": "mainmenu", "call": "GANTI_MAP3"}]}]}]},
    ]
    return {"name": "level1", "templates": TEMPLATES, "objects": objs}


def lava_tower():
    start, look = [0, 1.4, -4], [0, 1.4, 0]
    objs = common(start, look, climbing=True) + [runner(start, lava=True)]
    objs += [
        box("Start", [0, 0, 0], [6, 1, 12]),
        box("Step1", [0, 1, 12], [6, 1, 10]),
        box("Step2", [0, 2, 24], [6, 1, 10]),
        box("Step3", [0, 3, 36], [6, 1, 12]),
        {"name": "Lava", "tag": "jurang", "position": [0, -40, 20],
         "components": [{"type": "BoxCollider", "size": [80, 1, 140], "is_trigger": True},
                        {"type": "Renderer", "mesh": "box", "material": "lava"}]},
    ]
    return {"name": "lava_tower", "templates": TEMPLATES, "objects": objs}


def character(name, other, start, controlled):
    """A character that carries both a controller and an AI runner; one of them runs."""
    ctl = {"type": "PlayerControlFps", "enabled": controlled, "speedAWAL": 6, "tambahanspeed": 6,
           "script_player_lain": {"object": other, "component": "PlayerControlFps"},
           "targetLOOKAT_gameobject": {"object": "LookTarget"},
           "variableJoystick": {"object": "Canvas/MoveStick", "component": "Joystick"},
           "collider_JUMP": {"template": "JumpPuff"}, "iniMEDIUM": True,
           "PANELGAMEOVER": {"template": "GameOver"}, "PANELWIN": {"object": "WinPanel"},
           "PANELNATIVEADS": {"object": "NativeAds"},
           "CANVAS_CHECKPOINT_REWARD": {"template": "Reward"}, "efekCHECKPOINT": {"template": "Sparkle"}}
    if controlled:
        ctl.update({"CAMERA": {"object": "CameraHolder"}, "SKYBOX": {"object": "Sky"},
                    "LIGHT": {"object": "Sun", "component": "Light"}})
    ai = {"type": "Player_AI_mode", "enabled": not controlled,
          "script_AI_player_lain": {"object": other, "component": "Player_AI_mode"},
          "wayPoint": {"object": "Waypoint"}, "PANELGAMEOVER": {"template": "GameOver"},
          "PANELNATIVEADS": {"object": "NativeAds"}}
    return {"name": name, "tag": "PLAYER" if controlled else "Untagged", "position": start,
            "components": [{"type": "Rigidbody", "mass": 1, "freeze_rotation": True},
                           {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8},
                           {"type": "SphereCollider", "center": [0, -0.85, 0], "radius": 0.35, "is_trigger": True},
                           ctl, ai],
            "children": [{"name": "Model", "components": [
                {"type": "Animator", "parameters": {"jalan": "bool", "jump": "bool", "dead": "trigger",
                                                    "hidup": "trigger"}}]}]}


def skill_ui():
    """Skill buttons with their charge texts, a small skill shop and the level-skip button."""
    def rect(x, y, w=140, h=140):
        return {"type": "RectTransform", "anchor_min": [1, 0], "anchor_max": [1, 0],
                "anchored_position": [x, y], "size": [w, h]}
    def skill(name, op, n, x):
        return {"name": name, "components": [
            rect(x, 420), {"type": "Image"},
            {"type": "Button", "on_click": [{"object": "Player", "component": "PlayerControlFps", "call": op}]},
            {"type": "buttonSKILL", "NOMORBERAPA": n, "txt": {"object": "SkillUi/" + name + "/Count", "component": "Text"}}],
            "children": [{"name": "Count", "components": [{"type": "Text"}]}]}
    def shop(name, n, price, x):
        return {"name": name, "components": [
            rect(x, 600, 200, 80), {"type": "Image"},
            {"type": "Button", "on_click": [{"object": "SkillUi/" + name, "component": "shop_skill", "call": "BELI_SKILL"}]},
            {"type": "shop_skill", "namaskill_nomor": str(n), "hargajual": price,
             "text_hargajual": {"object": "SkillUi/" + name + "/Price", "component": "Text"},
             "BERHASIL_BELI": {"template": "Bought"}, "KURANG_UANG": {"template": "NoMoney"}}],
            "children": [{"name": "Price", "components": [{"type": "Text"}]}]}
    return {"name": "SkillUi", "components": [{"type": "Canvas"}], "children": [
        skill("DoubleJump", "BTN_SKILL_1_doubleJUMP", 1, -200),
        skill("HighJump", "BTN_SKILL_2_HIGHJUMP", 2, -360),
        shop("BuyDoubleJump", 1, 500, -240),
        shop("BuyHighJump", 2, 800, -480),
        {"name": "SkipLevel", "components": [
            rect(-200, 800, 260, 90), {"type": "Image"},
            {"type": "Button", "on_click": [{"object": "SkillUi/SkipLevel", "component": "button_skiplevel_rewardvideo",
                                             "call": "WATCH_REWARD"}]},
            {"type": "button_skiplevel_rewardvideo", "targetNONAKTIF": {"object": "SkillUi/SkipLevel/Offer"},
             "text_skiplevel": {"object": "SkillUi/SkipLevel/Label", "component": "Text"},
             "image_skiplevel": {"object": "SkillUi/SkipLevel", "component": "Image"},
             "image_skiplevel2": {"object": "SkillUi/SkipLevel/Offer", "component": "Image"}}],
         "children": [{"name": "Label", "components": [{"type": "Text", "text": "SKIP LEVEL"}]},
                      {"name": "Offer", "components": [{"type": "Image"}]}]}]}


def duo():
    start, look = [0, 1.4, -4], [0, 1.4, 0]
    objs = [o for o in common(start, look) if o["name"] != "PlayerLain"]
    objs += [
        character("Player", "Player2", start, True),
        character("Player2", "Player", [-1.5, 1.4, -5.5], False),
        {"name": "Waypoint", "position": [-1.5, 1.4, -5.5], "components": [{"type": "WaypointMover"}]},
        {"name": "Switch", "components": [{"type": "GANTI_PLAYER",
                                           "player_1": {"object": "Player"}, "player_2": {"object": "Player2"},
                                           "script_player_1": {"object": "Player", "component": "PlayerControlFps"},
                                           "script_player_2": {"object": "Player2", "component": "PlayerControlFps"},
                                           "script_AI_player_1": {"object": "Player", "component": "Player_AI_mode"},
                                           "script_AI_player_2": {"object": "Player2", "component": "Player_AI_mode"}}]},
        box("Start", [0, 0, 0], [8, 1, 12]),
        box("Platform2", [0, 0, 14], [8, 1, 10]),
        box("Platform3", [0, 0, 26], [8, 1, 8]),
        box("Platform4", [0, 0, 39], [8, 1, 12]),
        # Solid, so the partner's body collides with it; the player's trigger volume touches it.
        box("Ravine", [0, -6, 20], [80, 2, 140], tag="jurang"),
        trigger("Jump1", [-1.5, 1.5, 5.5], [2, 3, 0.4], "AI_JUMP"),
        trigger("Jump2", [-1.5, 1.5, 18.5], [2, 3, 0.4], "AI_JUMP"),
        trigger("Jump3", [-1.5, 1.5, 29.5], [2, 3, 0.4], "AI_JUMP"),
        checkpoint_marker("Checkpoint1", 1, [0, 1.5, 13]),
        checkpoint_marker("Checkpoint2", 3, [0, 1.5, 36]),
        # A position marker alone, just before the second checkpoint: where a skip from one
        # checkpoint passed leads (outside any checkpoint volume, so the revive there lands once).
        {"name": "SkipTarget", "position": [0, 1.4, 34],
         "components": [{"type": "logicOBJECT", "object_part": {"object": "SkipTarget/Posisi2"}}],
         "children": [{"name": "Posisi2"}]},
        trigger("Finish", [0, 1.5, 42], [8, 3, 1], "FINISH"),
        hud(),
        skill_ui(),
    ]
    templates = dict(TEMPLATES)
    templates["Bought"] = {"name": "Bought", "components": [{"type": "Text", "text": "bought"}]}
    templates["NoMoney"] = {"name": "NoMoney", "components": [{"type": "Text", "text": "not enough money"}]}
    return {"name": "level2", "templates": templates, "objects": objs}


def main():
    for scene in (level1(), lava_tower(), duo()):
        path = os.path.join(SCENES, scene["name"] + ".json")
        with open(path, "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    sys.exit(main())
