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


def trigger(name, pos, size, tag, color=None):
    o = {"name": name, "tag": tag, "position": pos,
         "components": [{"type": "BoxCollider", "size": size, "is_trigger": True}]}
    if color:  # a volume the player is to see (a pit's floor)
        o["components"].append({"type": "Renderer", "mesh": "box", "color": color})
    return o


# Colours the course reads by: ravines and lava, the player's UI.
PIT = [0.22, 0.12, 0.10, 1]
LAVA = [1.0, 0.38, 0.06, 1]
BUTTON = [0.98, 0.64, 0.16, 1]
INK = [0.12, 0.12, 0.14, 1]
WHITE = [1, 1, 1, 1]
PANEL = [0.08, 0.10, 0.14, 0.72]
CARD = [0.97, 0.95, 0.90, 1]


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchor_min": list(anchor), "anchor_max": list(anchor),
            "anchored_position": list(pos), "size": list(size)}


def fill():
    """A rectangle that spans its parent's."""
    return {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}


def label(text, color=INK, name="Label", layout=None):
    return {"name": name, "components": [layout or fill(), {"type": "Text", "text": text, "color": color,
                                                           "raycast_target": False}]}


def visual(name, mesh, pos, scale, color, rotation=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "Renderer", "mesh": mesh, "color": color}]}
    if rotation:
        o["rotation"] = rotation
    return o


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
                {"type": "Enemy", "darah": 3, "speed": 0},
                # A pale shroud, unlike any runner.
                {"type": "Renderer", "mesh": "capsule", "material": "pocong", "color": [0.93, 0.93, 0.88, 1]}],
            "children": [{"name": "Model", "components": [
                {"type": "Renderer", "mesh": "capsule", "material": "pocong", "color": [0.93, 0.93, 0.88, 1]},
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
            {"name": "Card", "components": [rect((0, 40), (760, 360)), {"type": "Image", "color": CARD}]},
            label("LEVEL SELESAI!", name="Title", layout=rect((0, 140), (680, 100))),
            {"name": "Restart", "components": [
                rect((-170, -40), (280, 90)), {"type": "Image", "color": BUTTON},
                {"type": "Button", "on_click": [
                    {"object": "Player", "component": "PlayerControlFps", "call": "PLAYERrestartgame"}]}],
             "children": [label("ULANGI")]},
            # Back to the level select, where the level just finished has unlocked the next one.
            {"name": "Next", "components": [
                rect((170, -40), (280, 90)), {"type": "Image", "color": BUTTON},
                {"type": "Button", "on_click": [
                    {"object": "WinPanel", "component": "mainmenu", "call": "GANTI_SCENE"}]}],
             "children": [label("LANJUT")]}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "MoveStick", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0],
                                                  "anchored_position": [200, 200], "size": [300, 300]},
                                                 {"type": "Joystick"}]},
            {"name": "JumpButton", "components": [{"type": "RectTransform", "anchor_min": [1, 0], "anchor_max": [1, 0],
                                                   "anchored_position": [-200, 200], "size": [160, 160]},
                                                  {"type": "Image", "color": BUTTON},
                                                  {"type": "Button", "on_click": [
                                                      {"object": "Player", "component": "PlayerControlFps", "call": "BTNJUMP"}]}],
             "children": [label("LOMPAT")]}]},
    ]


TEMPLATES = {
    "JumpPuff": {"name": "JumpPuff", "components": [{"type": "Renderer", "mesh": "sphere", "material": "puff"}]},
    "GameOver": {"name": "GameOver", "components": [{"type": "Canvas"}, {"type": "mainmenu"}],
                 "children": [
                     {"name": "Card", "components": [rect((0, -20), (700, 300)), {"type": "Image", "color": CARD}]},
                     label("KAMU JATUH!", name="Title", layout=rect((0, 60), (600, 90))),
                     {"name": "TryAgain", "components": [
                         rect((0, -80), (300, 90)), {"type": "Image", "color": BUTTON},
                         {"type": "Button", "on_click": [{"object": "GameOver", "component": "mainmenu",
                                                          "call": "KLIK_TRYAGAIN_BANGKIT"}]}],
                      "children": [label("COBA LAGI")]}]},
    "Reward": {"name": "Reward", "components": [{"type": "Canvas"},
                                                {"type": "mainmenu"}, {"type": "Reward_Checkpoint",
                                                 "TOTALHADIAH": {"object": "Reward/Total", "component": "Text"}}],
               # A card at the top of the screen, clear of the game-over card and the controls.
               "children": [{"name": "Card", "components": [rect((0, -200), (620, 220), (0.5, 1)),
                                                           {"type": "Image", "color": CARD}]},
                            {"name": "Total", "components": [rect((0, -145), (560, 80), (0.5, 1)),
                                                            {"type": "Text", "color": INK}]},
                            {"name": "Claim", "components": [
                                rect((0, -250), (260, 80), (0.5, 1)), {"type": "Image", "color": BUTTON},
                                {"type": "Button", "on_click": [
                                    {"object": "Reward", "component": "Reward_Checkpoint", "call": "CLAIM_REWARD"},
                                    {"object": "Reward", "component": "mainmenu", "call": "KLIK_DESTROY_THIS"}]}],
                             "children": [label("AMBIL")]}]},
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
            # The flag that shows the checkpoint: a pole beside the track and its cloth.
            "children": [{"name": "Flag", "components": [{"type": "Renderer", "mesh": "box", "material": "flag",
                                                          "visible": False}],
                          "children": [visual("Pole", "cylinder", [3.2, 0.5, 0], [0.12, 2, 0.12], [0.95, 0.95, 0.95, 1]),
                                       visual("Cloth", "box", [3.2, 2.1, 0.55], [0.06, 0.7, 1.0], [0.98, 0.82, 0.10, 1])]},
                         {"name": "Posisi" + str(number)}]}


def hud():
    def text(name, y, **flags):
        c = {"type": "UItext", "text": {"object": "Hud/" + name, "component": "Text"}}
        c.update(flags)
        return {"name": name, "components": [
            {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "anchored_position": [180, y],
             "size": [320, 46]},
            {"type": "Text", "color": WHITE}, c]}
    clock = {"name": "Clock", "components": [
        {"type": "RectTransform", "anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "anchored_position": [0, -45],
         "size": [200, 60]},
        {"type": "Text", "color": WHITE}, {"type": "UItexttimerscore", "text": {"object": "Hud/Clock", "component": "Text"}}]}
    # Dark backings keep the white texts readable over sky and ground alike.
    def backing(name, pos, size, anchor):
        return {"name": name, "components": [rect(pos, size, anchor),
                                             {"type": "Image", "color": PANEL, "raycast_target": False}]}
    return {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        backing("ClockPanel", (0, -45), (220, 70), (0.5, 1)),
        backing("StatsPanel", (180, -140), (350, 270), (0, 1)),
        clock,
        text("Deaths", -40, saveDEAD=True),
        text("BestDeaths", -90, saveHIGHSCOREDEAD=True),
        text("BestTime", -140, saveHIGHSCOREtimer=True),
        text("Money", -190, iniUANG=True),
        text("Level", -240, initext_LEVELBERAPA=True)]}


def finish(pos, width):
    """The goal line with its gate: two posts and a chequered banner."""
    half = width / 2 + 0.3
    return {"name": "Finish", "tag": "FINISH", "position": pos,
            "components": [{"type": "BoxCollider", "size": [width, 3, 1], "is_trigger": True}],
            "children": [visual("PostLeft", "cylinder", [-half, 0.5, 0], [0.3, 2, 0.3], WHITE),
                         visual("PostRight", "cylinder", [half, 0.5, 0], [0.3, 2, 0.3], WHITE),
                         visual("Banner", "box", [0, 2.6, 0], [width + 1, 0.8, 0.15], [0.10, 0.10, 0.12, 1]),
                         visual("BannerStripe", "box", [0, 2.6, -0.1], [width + 1, 0.3, 0.05], WHITE)]}


def level1():
    start, look = [0, 1.4, -4], [0, 1.4, 0]
    objs = common(start, look) + [runner(start)]
    objs += [
        box("Start", [0, 0, 0], [6, 1, 12]),
        box("Platform2", [0, 0, 14], [6, 1, 10]),
        box("Platform3", [0, 0, 26], [6, 1, 8], tag="TANAHANIM",
            extra=[{"type": "PlatformMover", "offset": [2, 0, 0], "speed": 1}]),
        box("Platform4", [0, 0, 39], [6, 1, 12]),
        trigger("Ravine", [0, -6, 20], [80, 2, 140], "jurang", color=PIT),
        checkpoint_marker("Checkpoint1", 1, [0, 1.5, 13]),
        checkpoint_marker("Checkpoint2", 2, [0, 1.5, 36]),
        finish([0, 1.5, 42], 6),
        # A ghost's touch sits off the bot's path, beside the second platform.
        trigger("EnemyTouch", [2.5, 1.5, 16], [1, 2, 1], "enemy"),
        ghost("Pocong", [2, 1.5, 45]),
        hud(),
        # Back to the main menu of the whole game (the game file's "menu" scene).
        {"name": "MenuBar", "components": [{"type": "Canvas"}, {"type": "mainmenu", "MAP3": "menu"}], "children": [
            {"name": "Menu", "components": [
                {"type": "RectTransform", "anchor_min": [1, 1], "anchor_max": [1, 1],
                 "anchored_position": [-130, -60], "size": [200, 70]},
                {"type": "Image", "color": BUTTON},
                {"type": "Button", "on_click": [{"object": "MenuBar", "component": "mainmenu", "call": "GANTI_MAP3"}]}],
             "children": [label("MENU")]}]},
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
                        {"type": "Renderer", "mesh": "box", "material": "lava", "color": LAVA}]},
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
    body = [] if controlled else [{"type": "Renderer", "mesh": "capsule", "color": [0.96, 0.48, 0.76, 1]}]
    return {"name": name, "tag": "PLAYER" if controlled else "Untagged", "position": start,
            "components": [{"type": "Rigidbody", "mass": 1, "freeze_rotation": True},
                           {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8},
                           {"type": "SphereCollider", "center": [0, -0.85, 0], "radius": 0.35, "is_trigger": True},
                           ctl, ai] + body,
            "children": [{"name": "Model", "components": [
                {"type": "Animator", "parameters": {"jalan": "bool", "jump": "bool", "dead": "trigger",
                                                    "hidup": "trigger"}}]}]}


def skill_ui():
    """Skill buttons with their charge texts, a small skill shop and the level-skip button."""
    def corner(x, y, w=140, h=140):
        return rect((x, y), (w, h), (1, 0))
    def part(y0, y1):  # a horizontal band of the button, as fractions of its height
        return {"type": "RectTransform", "anchor_min": [0, y0], "anchor_max": [1, y1], "size": [-12, 0]}
    def skill(name, op, n, x, title):
        return {"name": name, "components": [
            corner(x, 420), {"type": "Image", "color": [0.45, 0.78, 0.98, 1]},
            {"type": "Button", "on_click": [{"object": "Player", "component": "PlayerControlFps", "call": op}]},
            {"type": "buttonSKILL", "NOMORBERAPA": n, "txt": {"object": "SkillUi/" + name + "/Count", "component": "Text"}}],
            "children": [label(title, layout=part(0.5, 0.95)),
                         {"name": "Count", "components": [part(0.05, 0.5), {"type": "Text", "color": INK}]}]}
    def shop(name, n, price, x, title):
        return {"name": name, "components": [
            corner(x, 600, 200, 80), {"type": "Image", "color": [0.60, 0.90, 0.55, 1]},
            {"type": "Button", "on_click": [{"object": "SkillUi/" + name, "component": "shop_skill", "call": "BELI_SKILL"}]},
            {"type": "shop_skill", "namaskill_nomor": str(n), "hargajual": price,
             "text_hargajual": {"object": "SkillUi/" + name + "/Price", "component": "Text"},
             "BERHASIL_BELI": {"template": "Bought"}, "KURANG_UANG": {"template": "NoMoney"}}],
            "children": [label(title, layout=part(0.5, 0.95)),
                         {"name": "Price", "components": [part(0.05, 0.5), {"type": "Text", "color": INK}]}]}
    return {"name": "SkillUi", "components": [{"type": "Canvas"}], "children": [
        skill("DoubleJump", "BTN_SKILL_1_doubleJUMP", 1, -200, "2X LOMPAT"),
        skill("HighJump", "BTN_SKILL_2_HIGHJUMP", 2, -360, "LOMPAT TINGGI"),
        shop("BuyDoubleJump", 1, 500, -240, "BELI 2X"),
        shop("BuyHighJump", 2, 800, -480, "BELI TINGGI"),
        {"name": "SkipLevel", "components": [
            corner(-200, 800, 260, 90), {"type": "Image", "color": BUTTON},
            {"type": "Button", "on_click": [{"object": "SkillUi/SkipLevel", "component": "button_skiplevel_rewardvideo",
                                             "call": "WATCH_REWARD"}]},
            {"type": "button_skiplevel_rewardvideo", "targetNONAKTIF": {"object": "SkillUi/SkipLevel/Offer"},
             "text_skiplevel": {"object": "SkillUi/SkipLevel/Label", "component": "Text"},
             "image_skiplevel": {"object": "SkillUi/SkipLevel", "component": "Image"},
             "image_skiplevel2": {"object": "SkillUi/SkipLevel/Offer", "component": "Image"}}],
         # The video badge at the left, the label beside it.
         "children": [{"name": "Offer", "components": [rect((40, 0), (56, 56), (0, 0.5)),
                                                      {"type": "Image", "color": [0.85, 0.15, 0.15, 1]}],
                       "children": [label("AD", color=WHITE)]},
                      label("SKIP LEVEL", layout={"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1],
                                                  "anchored_position": [36, 0], "size": [-84, -10]})]}]}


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
        finish([0, 1.5, 42], 8),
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
