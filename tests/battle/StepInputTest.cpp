// The frame step's input: the key tables, one event per frame, quitting, the
// road rule, turn and fire timing as the keys drive them, the screenshot and
// the pause.

#include "battle/BattleFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace battle_testing;
namespace fs = std::filesystem;

namespace {

struct Input {
    enum Kind { none, press, release, quit, other } kind;
    SDLKey key;
};

constexpr Input nothing{Input::none, SDLK_UNKNOWN};
constexpr Input down(SDLKey key)
{
    return Input{Input::press, key};
}
constexpr Input up(SDLKey key)
{
    return Input{Input::release, key};
}
constexpr Input mouseMotion{Input::other, SDLK_UNKNOWN};

void push(const Input& input)
{
    switch (input.kind) {
    case Input::press:
        pushKey(input.key, true);
        break;
    case Input::release:
        pushKey(input.key, false);
        break;
    case Input::quit:
        pushQuit();
        break;
    case Input::other:
        pushEvent(SDL_MOUSEMOTION);
        break;
    case Input::none:
        break;
    }
}

void PrintTo(const Input& input, std::ostream* out)
{
    const char* kinds[] = {"none", "press", "release", "quit", "other"};
    *out << kinds[input.kind] << " " << input.key;
}

struct Requests {
    int throttle;
    int turn;
    bool fire;
};

struct KeyCase {
    const char* name;
    std::vector<std::pair<Input, Requests>> frames;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyTableTest : public BattleTest, public ::testing::WithParamInterface<KeyCase> {};

// Each row is one frame: the event pushed before the step and the requests
// after it. The player stays off the road (x 400), so throttles are 3 and -2.
const KeyCase keyCases[] = {
    {"upHeldThenDownPressedAndReleased",
     {{down(SDLK_UP), {3, 0, false}},
      {down(SDLK_DOWN), {3, 0, false}},
      {up(SDLK_DOWN), {3, 0, false}},
      {up(SDLK_UP), {0, 0, false}}}},
    {"upReleasedWhileDownHeldStopsUntilDownPressedAgain",
     {{down(SDLK_UP), {3, 0, false}},
      {down(SDLK_DOWN), {3, 0, false}},
      {up(SDLK_UP), {0, 0, false}},
      {nothing, {0, 0, false}},
      {up(SDLK_DOWN), {0, 0, false}},
      {down(SDLK_DOWN), {-2, 0, false}},
      {up(SDLK_DOWN), {0, 0, false}}}},
    {"downHeldThenUpPressedAndReleased",
     {{down(SDLK_DOWN), {-2, 0, false}},
      {down(SDLK_UP), {-2, 0, false}},
      {up(SDLK_UP), {-2, 0, false}},
      {up(SDLK_DOWN), {0, 0, false}}}},
    {"rightHeldThenLeftPressedAndReleased",
     {{down(SDLK_RIGHT), {0, 1, false}},
      {down(SDLK_LEFT), {0, 1, false}},
      {up(SDLK_LEFT), {0, 1, false}},
      {up(SDLK_RIGHT), {0, 0, false}}}},
    {"rightReleasedWhileLeftHeldStopsUntilLeftPressedAgain",
     {{down(SDLK_RIGHT), {0, 1, false}},
      {down(SDLK_LEFT), {0, 1, false}},
      {up(SDLK_RIGHT), {0, 0, false}},
      {nothing, {0, 0, false}},
      {up(SDLK_LEFT), {0, 0, false}},
      {down(SDLK_LEFT), {0, -1, false}},
      {up(SDLK_LEFT), {0, 0, false}}}},
    {"leftHeldThenRightPressedAndReleased",
     {{down(SDLK_LEFT), {0, -1, false}},
      {down(SDLK_RIGHT), {0, -1, false}},
      {up(SDLK_RIGHT), {0, -1, false}},
      {up(SDLK_LEFT), {0, 0, false}}}},
    {"spacePressAndRelease",
     {{down(SDLK_SPACE), {0, 0, true}},
      {down(SDLK_SPACE), {0, 0, true}},
      {nothing, {0, 0, true}},
      {up(SDLK_SPACE), {0, 0, false}},
      {up(SDLK_SPACE), {0, 0, false}}}},
    {"releasesOfKeysNotHeldChangeNothing",
     {{up(SDLK_UP), {0, 0, false}},
      {up(SDLK_DOWN), {0, 0, false}},
      {up(SDLK_LEFT), {0, 0, false}},
      {up(SDLK_RIGHT), {0, 0, false}}}},
    {"unknownKeysAndEventsIgnored",
     {{down(SDLK_UP), {3, 0, false}},
      {down(SDLK_LEFT), {3, -1, false}},
      {down(SDLK_SPACE), {3, -1, true}},
      {down(SDLK_a), {3, -1, true}},
      {up(SDLK_a), {3, -1, true}},
      {down(SDLK_RETURN), {3, -1, true}},
      {down(SDLK_w), {3, -1, true}},
      {up(SDLK_s), {3, -1, true}},
      {up(SDLK_PAUSE), {3, -1, true}},
      {up(SDLK_ESCAPE), {3, -1, true}},
      {down(SDLK_LCTRL), {3, -1, true}},
      {mouseMotion, {3, -1, true}}}},
};

TEST_P(KeyTableTest, RequestsFollowTheKeyTables)
{
    const KeyCase& c = GetParam();
    int frame = 0;
    for (const auto& [input, expected] : c.frames) {
        ++frame;
        push(input);
        ASSERT_EQ(battle->step(), 1) << "frame " << frame;
        EXPECT_EQ(battle->throttle, expected.throttle) << "frame " << frame;
        EXPECT_EQ(battle->turn, expected.turn) << "frame " << frame;
        EXPECT_EQ(battle->fire, expected.fire) << "frame " << frame;
        EXPECT_FALSE(battle->isOver()) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTableTest, ::testing::ValuesIn(keyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

using StepInputTest = BattleTest;

TEST_F(StepInputTest, QueuedEventsTakeEffectOnePerFrame)
{
    push(down(SDLK_UP));
    push(down(SDLK_RIGHT));
    push(down(SDLK_SPACE));
    push(up(SDLK_UP));
    const Requests expected[] = {
        {3, 0, false}, {3, 1, false}, {3, 1, true}, {0, 1, true}, {0, 1, true}};
    int frame = 0;
    for (const Requests& after : expected) {
        ++frame;
        ASSERT_EQ(battle->step(), 1);
        EXPECT_EQ(battle->throttle, after.throttle) << "frame " << frame;
        EXPECT_EQ(battle->turn, after.turn) << "frame " << frame;
        EXPECT_EQ(battle->fire, after.fire) << "frame " << frame;
    }
}

// Escape and closing the window end the frame before the erase pass: nothing
// moves, nothing is drawn, no random number is drawn, later events wait.
class QuitTest : public BattleTest, public ::testing::WithParamInterface<Input> {};

TEST_P(QuitTest, ReturnsZeroBeforeAnythingMoves)
{
    startWave(6);
    push(down(SDLK_UP));
    push(down(SDLK_SPACE));
    stepFrames(3);
    ASSERT_EQ(battle->throttle, 3);
    ASSERT_GT(battle->player->bullets->life[0], 0);

    const SurfacePtr battlefieldBefore(testing_support::copySurface(battle->battlefield));
    const SurfacePtr screenBefore(testing_support::copySurface(screen));
    const float playerY = battle->player->y;
    const float bulletY = battle->player->bullets->y[0];
    std::vector<std::pair<float, float>> enemiesBefore;
    for (int i = 0; i < enemyCount; ++i) {
        enemiesBefore.emplace_back(battle->enemies[i]->x, battle->enemies[i]->y);
    }

    push(GetParam());
    push(down(SDLK_DOWN));
    std::srand(77);
    EXPECT_EQ(battle->step(), 0);
    const int nextRandom = std::rand();

    EXPECT_TRUE(battle->isOver());
    EXPECT_TRUE(sameColours(battle->battlefield, battlefieldBefore.get()));
    EXPECT_TRUE(sameColours(screen, screenBefore.get()));
    EXPECT_EQ(battle->player->y, playerY);
    EXPECT_EQ(battle->player->bullets->y[0], bulletY);
    for (int i = 0; i < enemyCount; ++i) {
        EXPECT_EQ(battle->enemies[i]->x, enemiesBefore[i].first) << "enemy " << i;
        EXPECT_EQ(battle->enemies[i]->y, enemiesBefore[i].second) << "enemy " << i;
    }
    std::srand(77);
    EXPECT_EQ(nextRandom, std::rand()) << "the quitting frame drew random numbers";

    SDL_Event waiting;
    ASSERT_TRUE(nextEvent(waiting));
    EXPECT_EQ(waiting.type, SDL_KEYDOWN);
    EXPECT_EQ(waiting.key.keysym.sym, SDLK_DOWN);
    EXPECT_EQ(battle->throttle, 3);
}

INSTANTIATE_TEST_SUITE_P(EscapeAndWindowClose, QuitTest,
                         ::testing::Values(down(SDLK_ESCAPE), Input{Input::quit, SDLK_UNKNOWN}));

// The road: x 800 to 872 of the player's truncated position raises the
// throttle; the rule uses the position before this frame's move, and the move
// uses the raised throttle.
struct RoadCase {
    float x;
    int throttleBefore;
    int throttleAfter;
};

void PrintTo(const RoadCase& c, std::ostream* out)
{
    *out << "x " << c.x << ", throttle " << c.throttleBefore << " -> " << c.throttleAfter;
}

class RoadTest : public BattleTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(RoadTest, ThrottleFollowsTheRoadTable)
{
    const RoadCase& c = GetParam();
    moveVehicle(*battle->player, c.x, 300.0f);
    battle->throttle = c.throttleBefore;
    ASSERT_EQ(battle->step(), 1);
    EXPECT_EQ(battle->throttle, c.throttleAfter)
        << "x " << c.x << ", throttle " << c.throttleBefore;
    // Heading 0 is straight up: y falls by the throttle of this frame.
    EXPECT_FLOAT_EQ(battle->player->y, 300.0f - static_cast<float>(c.throttleAfter));
    EXPECT_FLOAT_EQ(battle->player->x, c.x);
}

INSTANTIATE_TEST_SUITE_P(
    Road, RoadTest,
    ::testing::Values(RoadCase{799.0f, 3, 3}, RoadCase{799.9f, 3, 3}, RoadCase{800.0f, 3, 4},
                      RoadCase{872.0f, 3, 4}, RoadCase{872.9f, 3, 4}, RoadCase{873.0f, 3, 3},
                      RoadCase{799.0f, 4, 3}, RoadCase{800.0f, 4, 4}, RoadCase{872.0f, 4, 4},
                      RoadCase{873.0f, 4, 3}, RoadCase{799.0f, -2, -2}, RoadCase{800.0f, -2, -3},
                      RoadCase{872.0f, -2, -3}, RoadCase{873.0f, -2, -2}, RoadCase{799.0f, -3, -2},
                      RoadCase{800.0f, -3, -3}, RoadCase{873.0f, -3, -2}, RoadCase{799.0f, 0, 0},
                      RoadCase{800.0f, 0, 0}, RoadCase{872.0f, 0, 0}, RoadCase{873.0f, 0, 0}));

TEST_F(StepInputTest, DrivingAcrossTheRoadSpeedsUpAndSlowsDown)
{
    Vehicle& player = *battle->player;
    moveVehicle(player, 790.0f, 300.0f);
    player.heading = 4;
    player.frame = 4;
    push(down(SDLK_UP));

    // Off the road at 790, 793 and 796; the frame that starts at 799 is still
    // slow; from 802 on the road the speed is 4 up to the frame starting at
    // 870; the frame starting at 874 is off the road again.
    std::vector<float> expected = {793, 796, 799, 802};
    for (float x = 806; x <= 874; x += 4) {
        expected.push_back(x);
    }
    expected.push_back(877);
    expected.push_back(880);
    ASSERT_EQ(expected[expected.size() - 3], 874.0f);

    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        ASSERT_EQ(battle->step(), 1);
        ASSERT_FLOAT_EQ(player.x, expected[frame]) << "frame " << frame + 1;
    }
    EXPECT_EQ(battle->throttle, 3);

    // Releasing Up on the road stops the tank, whatever the raised throttle.
    moveVehicle(player, 820.0f, 300.0f);
    battle->step();
    ASSERT_EQ(battle->throttle, 4);
    push(up(SDLK_UP));
    battle->step();
    EXPECT_EQ(battle->throttle, 0);
    push(down(SDLK_DOWN));
    battle->step();
    EXPECT_EQ(battle->throttle, -3);
    push(up(SDLK_DOWN));
    battle->step();
    EXPECT_EQ(battle->throttle, 0);
}

// A held turn key turns the tank one heading at once, then one more every 12
// frames while it stays held; a release lets the next press turn at once.
// Both ways, wrapping at both ends of the 16 headings.
TEST_F(StepInputTest, HeldTurnKeysTurnAtOnceThenEveryTwelveFramesBothWays)
{
    Vehicle& player = *battle->player;
    struct Hold {
        SDLKey key;
        // The heading after each of the turns on frames 1, 13 and 25.
        std::vector<int> headings;
    };
    const Hold holds[] = {
        {SDLK_LEFT, {15, 14, 13}},
        {SDLK_RIGHT, {14, 15, 0}},
    };
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.key);
        push(down(hold.key));
        std::vector<int> turnFrames;
        std::vector<int> headings;
        int previous = player.heading;
        for (int frame = 1; frame <= 36; ++frame) {
            battle->step();
            EXPECT_EQ(player.frame, player.heading);
            if (player.heading != previous) {
                turnFrames.push_back(frame);
                headings.push_back(player.heading);
            }
            previous = player.heading;
        }
        EXPECT_EQ(turnFrames, (std::vector<int>{1, 13, 25}));
        EXPECT_EQ(headings, hold.headings);
        // A release turns nothing.
        push(up(hold.key));
        battle->step();
        EXPECT_EQ(player.heading, hold.headings.back());
    }
    // The release reset the delay, so the next press turns at once.
    push(down(SDLK_RIGHT));
    battle->step();
    EXPECT_EQ(player.heading, 1);
}

// The frames (1-based) in which the player's pool got a new bullet: a bullet
// launched in a frame has flown once, so its life is one below the lifespan.
std::vector<int> launchFrames(Battle& battle, int frames)
{
    std::vector<int> launched;
    BulletPool& pool = *battle.player->bullets;
    for (int frame = 1; frame <= frames; ++frame) {
        battle.step();
        for (int slot = 0; slot < BulletPool::slotCount; ++slot) {
            if (pool.life[slot] == valuesOf(PlayerTank).bulletLifespan - 1) {
                launched.push_back(frame);
            }
        }
    }
    return launched;
}

// The frames (1-based) in which a pattern of the space bar, pressed in the
// frames where `pressed` is true and up in the others, launched a bullet.
std::vector<int> launchFramesPressing(Battle& battle, int frames, bool (*pressed)(int))
{
    std::vector<int> launched;
    for (int frame = 1; frame <= frames; ++frame) {
        push(pressed(frame) ? down(SDLK_SPACE) : up(SDLK_SPACE));
        const std::vector<int> now = launchFrames(battle, 1);
        if (!now.empty()) {
            launched.push_back(frame);
        }
    }
    return launched;
}

bool held(int)
{
    return true;
}
bool everyOther(int f)
{
    return f % 2 == 0;
}
bool everyThird(int f)
{
    return f % 3 == 1;
}
bool tapsOf13(int f)
{
    return f % 13 == 1;
}
bool burst(int f)
{
    return f % 30 < 4 || f % 7 == 0;
}

// Holding space shoots at once, then every 26 frames; the reload runs down
// while the key is up too, so no rhythm of presses shoots sooner, and the
// first press after a long wait shoots in that very frame.
TEST_F(StepInputTest, ShotsAreTwentySixFramesApartHoweverSpaceIsPressed)
{
    push(down(SDLK_SPACE));
    EXPECT_EQ(launchFrames(*battle, 60), (std::vector<int>{1, 27, 53}));
    push(up(SDLK_SPACE));
    battle->step();
    stepFrames(5);
    push(down(SDLK_SPACE));
    // Frames 67 onward; the last shot was in frame 53, so the next is 79.
    EXPECT_EQ(launchFrames(*battle, 30), (std::vector<int>{79 - 66}));

    push(up(SDLK_SPACE));
    stepFrames(200);
    EXPECT_EQ(launchFramesPressing(*battle, 100, held), (std::vector<int>{1, 27, 53, 79}));

    struct Pattern {
        const char* what;
        bool (*pressed)(int);
    };
    const Pattern patterns[] = {
        {"every other frame", everyOther},
        {"every third frame", everyThird},
        {"every 13th frame", tapsOf13},
        {"bursts", burst},
    };
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.what);
        push(up(SDLK_SPACE));
        stepFrames(30);
        const std::vector<int> shots = launchFramesPressing(*battle, 200, p.pressed);
        ASSERT_GE(shots.size(), 3u);
        for (std::size_t i = 1; i < shots.size(); ++i) {
            EXPECT_GE(shots[i] - shots[i - 1], 26);
        }
    }
    push(up(SDLK_SPACE));
    stepFrames(30);
    EXPECT_EQ(launchFramesPressing(*battle, 60, tapsOf13), (std::vector<int>{1, 27, 53}));
}

TEST_F(StepInputTest, FullPoolStillRestartsTheFireCountdown)
{
    // Three bullets flying right from the left edge keep the pool full until
    // they leave the battlefield in frame 64.
    BulletPool& pool = *battle->player->bullets;
    for (int slot = 0; slot < BulletPool::slotCount; ++slot) {
        pool.life[slot] = 80;
        pool.heading[slot] = 4;
        pool.x[slot] = 0.0f;
        pool.y[slot] = 100.0f + 20.0f * static_cast<float>(slot);
    }
    push(down(SDLK_SPACE));
    battle->step();
    EXPECT_EQ(battle->player->fireCountdown, valuesOf(PlayerTank).fireInterval);

    // Attempts in frames 1, 27 and 53 find the pool full; 79 is the first
    // attempt after the pool has emptied.
    const std::vector<int> launched = launchFrames(*battle, 90);
    EXPECT_EQ(launched, (std::vector<int>{79 - 1}));
}

// --- Screenshot -------------------------------------------------------------

TEST_F(StepInputTest, ScreenshotSavesTheScreenAsBeforeTheFrame)
{
    testing_support::fillPattern(screen);
    const SurfacePtr before(testing_support::copySurface(screen));
    push(down(SDLK_s));
    ASSERT_EQ(battle->step(), 1);
    ASSERT_TRUE(fileExists("out.bmp"));
    {
        const SurfacePtr saved(SDL_LoadBMP("out.bmp"));
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->w, 800);
        EXPECT_EQ(saved->h, 600);
        EXPECT_TRUE(sameColours(saved.get(), before.get()));
    }
    EXPECT_FALSE(sameColours(screen, before.get())) << "the frame was not drawn after the shot";

    // A second press replaces the file with the screen of that moment.
    const SurfacePtr second(testing_support::copySurface(screen));
    push(down(SDLK_s));
    ASSERT_EQ(battle->step(), 1);
    const SurfacePtr saved(SDL_LoadBMP("out.bmp"));
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(sameColours(saved.get(), second.get()));
    EXPECT_FALSE(sameColours(saved.get(), before.get()));
}

TEST_F(StepInputTest, ScreenshotThatCannotBeOpenedWritesNothing)
{
    // A folder named out.bmp cannot be opened for writing, even by root.
    fs::create_directory("out.bmp");
    push(down(SDLK_s));
    push(down(SDLK_UP));
    EXPECT_EQ(battle->step(), 1);
    EXPECT_TRUE(fs::is_directory("out.bmp"));
    EXPECT_TRUE(fs::is_empty("out.bmp"));
    EXPECT_EQ(battle->step(), 1);
    EXPECT_EQ(battle->throttle, 3) << "the game goes on after a failed shot";
}

TEST_F(StepInputTest, ScreenshotInAnUnwritableFolderWritesNothing)
{
    fs::create_directory("locked");
    ASSERT_EQ(chmod("locked", 0555), 0);
    if (access("locked", W_OK) == 0) {
        chmod("locked", 0755);
        GTEST_SKIP() << "this user can write into a 0555 folder (root)";
    }
    {
        testing_support::WorkingDir inLocked("locked");
        push(down(SDLK_s));
        EXPECT_EQ(battle->step(), 1);
        EXPECT_FALSE(fileExists("out.bmp"));
    }
    chmod("locked", 0755);
}

// --- Pause ------------------------------------------------------------------

TEST_F(StepInputTest, PauseWaitsForAKeyThenRunsTheFrame)
{
    push(down(SDLK_UP));
    battle->step();
    const float y = battle->player->y;
    push(down(SDLK_PAUSE));
    push(down(SDLK_a));
    ASSERT_EQ(battle->step(), 1);
    SDL_Event left;
    EXPECT_FALSE(nextEvent(left)) << "the pause left its key in the queue";
    EXPECT_FLOAT_EQ(battle->player->y, y - 3.0f) << "the frame did not run after the pause";
    EXPECT_EQ(battle->throttle, 3);
    EXPECT_FALSE(battle->fire);
}

struct ResumeCase {
    const char* name;
    SDLKey key;
    Requests after;
};

void PrintTo(const ResumeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ResumeKeyTest : public BattleTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeKeyTest, OnlySpaceOfTheResumingKeyApplies)
{
    const ResumeCase& c = GetParam();
    push(down(SDLK_PAUSE));
    push(down(c.key));
    // A resuming key that paused again would swallow this one.
    push(down(SDLK_b));
    ASSERT_EQ(battle->step(), 1);
    EXPECT_EQ(battle->throttle, c.after.throttle);
    EXPECT_EQ(battle->turn, c.after.turn);
    EXPECT_EQ(battle->fire, c.after.fire);
    EXPECT_FALSE(fileExists("out.bmp"));
    EXPECT_FALSE(battle->isOver());
    SDL_Event waiting;
    ASSERT_TRUE(nextEvent(waiting));
    EXPECT_EQ(waiting.type, SDL_KEYDOWN);
    EXPECT_EQ(waiting.key.keysym.sym, SDLK_b);
}

INSTANTIATE_TEST_SUITE_P(Pause, ResumeKeyTest,
                         ::testing::Values(ResumeCase{"space", SDLK_SPACE, {0, 0, true}},
                                           ResumeCase{"up", SDLK_UP, {0, 0, false}},
                                           ResumeCase{"down", SDLK_DOWN, {0, 0, false}},
                                           ResumeCase{"left", SDLK_LEFT, {0, 0, false}},
                                           ResumeCase{"right", SDLK_RIGHT, {0, 0, false}},
                                           ResumeCase{"screenshot", SDLK_s, {0, 0, false}},
                                           ResumeCase{"pause", SDLK_PAUSE, {0, 0, false}}),
                         [](const ::testing::TestParamInfo<ResumeCase>& info) {
                             return std::string(info.param.name);
                         });

// Up, space and Right are held when the pause starts; what happens to them
// during the pause decides what is on afterwards.
struct PauseReleaseCase {
    const char* name;
    std::vector<Input> duringPause;
    Requests after;
};

void PrintTo(const PauseReleaseCase& c, std::ostream* out)
{
    *out << c.name;
}

class PauseReleaseTest : public BattleTest,
                         public ::testing::WithParamInterface<PauseReleaseCase> {};

TEST_P(PauseReleaseTest, AKeyLetGoDuringThePauseIsOffAfterIt)
{
    const PauseReleaseCase& c = GetParam();
    for (SDLKey held : {SDLK_UP, SDLK_SPACE, SDLK_RIGHT}) {
        push(down(held));
        battle->step();
    }
    ASSERT_EQ(battle->throttle, 3);
    push(down(SDLK_PAUSE));
    for (const Input& input : c.duringPause) {
        push(input);
    }
    push(down(SDLK_a));
    battle->step();
    EXPECT_EQ(battle->throttle, c.after.throttle);
    EXPECT_EQ(battle->turn, c.after.turn);
    EXPECT_EQ(battle->fire, c.after.fire);
    // Nothing changes by itself in the frames that follow.
    battle->step();
    EXPECT_EQ(battle->throttle, c.after.throttle);
    EXPECT_EQ(battle->turn, c.after.turn);
    EXPECT_EQ(battle->fire, c.after.fire);
}

INSTANTIATE_TEST_SUITE_P(
    Pause, PauseReleaseTest,
    ::testing::Values(
        PauseReleaseCase{"allHeld", {}, {3, 1, true}},
        PauseReleaseCase{"upLetGo", {up(SDLK_UP)}, {0, 1, true}},
        PauseReleaseCase{"spaceLetGo", {up(SDLK_SPACE)}, {3, 1, false}},
        PauseReleaseCase{"rightLetGo", {up(SDLK_RIGHT)}, {3, 0, true}},
        PauseReleaseCase{"allLetGo", {up(SDLK_UP), up(SDLK_RIGHT), up(SDLK_SPACE)}, {0, 0, false}},
        // Releases of keys whose controls are not on change nothing.
        PauseReleaseCase{"downAndLeftLetGo", {up(SDLK_DOWN), up(SDLK_LEFT)}, {3, 1, true}},
        // A press during the pause is lost, so a key let go and pressed
        // again there stays off.
        PauseReleaseCase{"upLetGoAndPressed", {up(SDLK_UP), down(SDLK_UP)}, {0, 1, true}}),
    [](const ::testing::TestParamInfo<PauseReleaseCase>& info) {
        return std::string(info.param.name);
    });

struct PauseExit {
    const char* name;
    Input ending;
};

void PrintTo(const PauseExit& c, std::ostream* out)
{
    *out << c.name;
}

class PauseExitDeathTest : public BattleTest, public ::testing::WithParamInterface<PauseExit> {};

TEST_P(PauseExitDeathTest, EndsTheProgramWithStatusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Input ending = GetParam().ending;
    EXPECT_EXIT(
        {
            // The child never unwinds, so it clears its scratch folder itself.
            std::error_code ignored;
            fs::remove_all(scratch.path(), ignored);
            push(down(SDLK_PAUSE));
            push(up(SDLK_UP));
            push(ending);
            battle->step();
        },
        ::testing::ExitedWithCode(1), "");
}

INSTANTIATE_TEST_SUITE_P(
    Pause, PauseExitDeathTest,
    ::testing::Values(PauseExit{"escape", down(SDLK_ESCAPE)},
                      PauseExit{"windowClosed", Input{Input::quit, SDLK_UNKNOWN}}),
    [](const ::testing::TestParamInfo<PauseExit>& info) { return std::string(info.param.name); });

} // namespace
