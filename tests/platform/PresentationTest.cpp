// Which presentation the game chooses for a display, and that a setting the
// player made in the environment always wins.

#include "platform/desktop/Presentation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The labels give the order of the three flags in facts: a render node, an X display, direct
// rendering on it. Swapping members of DisplayFacts would silently change what every row means.
struct FitCase {
    const char* display;
    DisplayFacts facts;
    bool software;
};

TEST(PresentationTest, SoftwareRendererWhereNothingCanDrawWithAGraphicsProcessor)
{
    const FitCase cases[] = {
        {"no render node, X", {false, true, false}, true},
        {"no render node, not X", {false, false, false}, true},
        {"render node, X with direct rendering", {true, true, true}, false},
        {"render node, virtual X server (Xvfb)", {true, true, false}, true},
        {"render node, no X (Wayland, KMS)", {true, false, false}, false},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(softwarePresentationFits(c.facts), c.software) << c.display;
    }
}

// Sets or clears one environment variable for the life of the object.
class EnvSetting {
public:
    // A null value clears the variable. Only the pointer to the name is kept, so the name must
    // outlive the object, as the literals passed here do.
    EnvSetting(const char* variable, const char* value)
        : name(variable)
    {
        // The old value is copied into a string before the change, because setenv or unsetenv may
        // invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) {
            before = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvSetting()
    {
        // An empty optional means the variable was unset, which differs from set to an empty
        // string; each state is put back as it was.
        if (before) {
            setenv(name, before->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // A copy would restore the same variable a second time, perhaps over a newer setting.
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

private:
    const char* name;
    std::optional<std::string> before;
};

// Gives an unset variable a visible marker, so it can be compared as text; a variable set to an
// empty string comes back empty, not as the marker.
std::string envOr(const char* name, const char* otherwise)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : otherwise;
}

// A null player setting means the variable starts out unset. The last two members are the values
// expected afterwards, with "(unset)" for a variable that must still be absent.
struct ChoiceCase {
    const char* what;
    const char* playerRenderer;
    const char* playerAcceleration;
    DisplayFacts facts;
    const char* renderer;
    const char* acceleration;
};

TEST(PresentationTest, ChoosesBothSettingsUnlessThePlayerChoseEither)
{
    const DisplayFacts noGpu{false, true, false};
    const DisplayFacts gpu{true, true, true};
    const ChoiceCase cases[] = {
        {"no graphics processor", nullptr, nullptr, noGpu, "software", "0"},
        {"graphics processor", nullptr, nullptr, gpu, "(unset)", "(unset)"},
        {"player asked for OpenGL", "opengl", nullptr, noGpu, "opengl", "(unset)"},
        {"player asked for acceleration", nullptr, "1", noGpu, "(unset)", "1"},
        {"player asked for software with a GPU", "software", "0", gpu, "software", "0"},
    };
    for (const ChoiceCase& c : cases) {
        // Both guards live for one row, so whatever choosePresentation sets is undone before the
        // next row starts. With noGpu, the first row expects "software" and "0", but a player's
        // "opengl" leaves acceleration unset: one choice by the player holds back both settings.
        const EnvSetting renderer("SDL_RENDER_DRIVER", c.playerRenderer);
        const EnvSetting acceleration("SDL_FRAMEBUFFER_ACCELERATION", c.playerAcceleration);
        choosePresentation(c.facts);
        EXPECT_EQ(envOr("SDL_RENDER_DRIVER", "(unset)"), c.renderer) << c.what;
        EXPECT_EQ(envOr("SDL_FRAMEBUFFER_ACCELERATION", "(unset)"), c.acceleration) << c.what;
    }
}

TEST(PresentationTest, AsksNoXServerWhenTheVideoDoesNotGoToX)
{
    const EnvSetting driver("SDL_VIDEODRIVER", "dummy");
    // DISPLAY names a server, so the expected false has to come from the video driver and not from
    // a missing display name.
    const EnvSetting display("DISPLAY", ":12345");
    EXPECT_FALSE(probeDisplay().xDisplay);
}

} // namespace
