#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/AppServices.h"

namespace kedai {

class Game;

// The app services of a run without a platform: the app id, links recorded (never opened
// through a shell; only the forms is_openable_link allows), quitting ends the run.
class HeadlessApp final : public AppServices {
public:
    explicit HeadlessApp(Game& g) : game_(g) {}
    const std::string& app_identifier() const override { return app_identifier_; }
    void set_app_identifier(std::string id) { app_identifier_ = std::move(id); }
    bool open_url(std::string_view url) override;
    void quit() override;
    const std::vector<std::string>& opened_urls() const { return opened_; }

private:
    Game& game_;
    std::string app_identifier_ = "com.kedai.baksorunner";
    std::vector<std::string> opened_;
};

}  // namespace kedai
