/*
 * Checks a pool of three bullet slots together with the hit geometry and the shot sound. A test
 * arms the pool, which picks image, limits and lifespan, then launches bullets and repeats fly,
 * draw and restoreBackgrounds as a frame would. The pool paints straight into the battlefield
 * surface, so tests compare that surface with an earlier copy to see what was drawn and whether
 * the erase undid it. A life above 0 marks a flying bullet; several tests set life, x and y
 * directly to stage a case.
 */
#include "vehicles/BulletPool.h"

#include "VehicleTestSupport.h"
#include "assets/Audio.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "vehicles/VehicleKind.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace {

using namespace vehicle_testing;
using testing_support::rawPixelAt;
using testing_support::samePixels;

// The pool is given the battlefield of SpriteTest, so it is built after the base SetUp and
// destroyed before the base TearDown.
class BulletPoolTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        pool = std::make_unique<BulletPool>(battlefield);
    }

    void TearDown() override
    {
        pool.reset();
        SpriteTest::TearDown();
    }

    // Arms the pool as the game arms a vehicle of that kind.
    void armAs(VehicleKind kind) { pool->arm(kind, valuesOf(kind).bulletLifespan); }

    // Launches one bullet at a whole-number point.
    void launchAt(int heading, int x, int y) { pool->launch(heading, rectAt(x, y, 0, 0)); }

    int liveCount() const
    {
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            n += pool->life[i] > 0 ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<BulletPool> pool;
    // The rectangle passed to restoreBackgrounds(). The battlefield is larger, 1280 x 640, so
    // bullets can fly outside it and must still leave no trace.
    const SDL_Rect origin = rectAt(0, 0, 800, 540);
};

// Limits apply to a bullet's top-left corner, so they are the battlefield size less the image
// size: 1280 - 5 = 1275 and 640 - 5 = 635 for a tank bullet.
TEST_F(BulletPoolTest, ArmChoosesTheKindsImageLimitsAndSaveUnders)
{
    struct Case {
        VehicleKind kind;
        SDL_Surface* image;
    };
    const Case cases[] = {
        {PlayerTank, tankBulletImage}, {EnemyTank, tankBulletImage}, {Jeep, jeepBulletImage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        armAs(c.kind);
        EXPECT_EQ(pool->image, c.image);
        EXPECT_EQ(pool->lifespan, valuesOf(c.kind).bulletLifespan);
        EXPECT_EQ(pool->limits.x, 0);
        EXPECT_EQ(pool->limits.y, 0);
        EXPECT_EQ(pool->limits.w, 1280 - c.image->w);
        EXPECT_EQ(pool->limits.h, 640 - c.image->h);
        // The colour key keeps the white background of the image off the battlefield.
        EXPECT_NE(c.image->flags & SDL_SRCCOLORKEY, 0u);
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(pool->backgrounds[i], nullptr);
            EXPECT_EQ(pool->backgrounds[i]->w, c.image->w);
            EXPECT_EQ(pool->backgrounds[i]->h, c.image->h);
            EXPECT_EQ(pool->backgrounds[i]->format->BitsPerPixel, 16);
            EXPECT_EQ(pool->rects[i].w, c.image->w);
            EXPECT_EQ(pool->rects[i].h, c.image->h);
        }
    }
    // A kind without a row of its own cannot even be written.
    static_assert(!std::is_convertible_v<int, VehicleKind>);
}

TEST_F(BulletPoolTest, ArmAgainEndsFlyingBulletsAndReusesSameSizedSurfaces)
{
    armAs(EnemyTank);
    launchAt(4, 100, 100);
    launchAt(8, 200, 100);
    // Kept for comparing addresses only; both tank kinds use the same 5 x 5 image, so arming again
    // must leave these very surfaces in place.
    SDL_Surface* first[3] = {pool->backgrounds[0], pool->backgrounds[1], pool->backgrounds[2]};

    armAs(PlayerTank);
    EXPECT_EQ(liveCount(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pool->backgrounds[i], first[i]) << i;
    }

    // A different image size needs new surfaces of its size.
    armAs(Jeep);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pool->backgrounds[i]->w, jeepBulletImage->w);
        EXPECT_EQ(pool->backgrounds[i]->h, jeepBulletImage->h);
    }
    // The erase after a wave start then has nothing to paint.
    SDL_Surface* before = snapshot();
    // With no live slot neither call may touch the battlefield; a stale save-under painted here
    // would leave a patch.
    pool->restoreBackgrounds(origin);
    pool->draw();
    EXPECT_TRUE(samePixels(before, battlefield));
}

TEST_F(BulletPoolTest, LaunchTakesTheLowestFreeSlot)
{
    armAs(EnemyTank);
    launchAt(4, 100, 100);
    launchAt(4, 100, 200);
    launchAt(4, 100, 300);
    EXPECT_EQ(liveCount(), 3);
    EXPECT_EQ(pool->y[0], 100.0f);
    EXPECT_EQ(pool->y[1], 200.0f);
    EXPECT_EQ(pool->y[2], 300.0f);

    // Slots 0 and 2 are freed by hand while 1 stays busy, so the launch has a choice and must take
    // 0.
    pool->life[0] = 0;
    pool->life[2] = 0;
    launchAt(12, 500, 400);
    EXPECT_EQ(pool->life[0], valuesOf(EnemyTank).bulletLifespan);
    EXPECT_EQ(pool->x[0], 500.0f);
    EXPECT_EQ(pool->y[0], 400.0f);
    EXPECT_EQ(pool->heading[0], 12);
    EXPECT_EQ(pool->rects[0].x, 500);
    EXPECT_EQ(pool->rects[0].y, 400);
    EXPECT_EQ(pool->life[2], 0);

    // Full again except slot 2: a launch goes there, then nothing fits.
    launchAt(0, 600, 400);
    EXPECT_EQ(pool->x[2], 600.0f);
    const float before[3] = {pool->x[0], pool->x[1], pool->x[2]};
    // This launch finds no free slot and is dropped; it does not replace a flying bullet.
    launchAt(0, 700, 400);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pool->x[i], before[i]);
    }
}

// There is no fly() between launch and draw, so the restore depends on launch() itself having
// saved what lies under the starting point.
TEST_F(BulletPoolTest, LaunchSavesTheBattlefieldUnderTheBullet)
{
    armAs(PlayerTank);
    SDL_Surface* before = snapshot();
    launchAt(4, 321, 123);
    pool->draw();
    EXPECT_FALSE(samePixels(before, battlefield));
    pool->restoreBackgrounds(origin);
    EXPECT_TRUE(samePixels(before, battlefield));
}

// The order within a frame matters: restoreBackgrounds() must undo the draw before the next fly()
// moves the bullet, or the saved patch would no longer match the place. The third bullet starts at
// x = 1000, outside the origin rectangle.
TEST_F(BulletPoolTest, FlyDrawRestoreLeavesNoTrace)
{
    armAs(EnemyTank);
    SDL_Surface* before = snapshot();
    launchAt(3, 400, 300);
    launchAt(9, 700, 100);
    launchAt(14, 1000, 500);
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        pool->fly();
        pool->draw();
        // Later frames need not show a bullet, since the lifespan may have run out by then.
        if (frame < 5) {
            ASSERT_FALSE(samePixels(before, battlefield));
        }
        pool->restoreBackgrounds(origin);
        ASSERT_TRUE(samePixels(before, battlefield));
    }
}

TEST_F(BulletPoolTest, WhitePixelsOfABulletAreNeverDrawn)
{
    armAs(PlayerTank);
    SDL_Surface* before = snapshot();
    launchAt(0, 50, 60);
    pool->draw();
    // The 5 x 5 image has a one-pixel white border around a 3 x 3 body.
    const Uint32 body = bodyColourOn(battlefield, tankBulletImage);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool border = x == 0 || y == 0 || x == 4 || y == 4;
            EXPECT_EQ(rawPixelAt(battlefield, 50 + x, 60 + y),
                      border ? rawPixelAt(before, 50 + x, 60 + y) : body)
                << x << "," << y;
        }
    }
    EXPECT_TRUE(sameOutside(before, battlefield, rectAt(50, 60, 5, 5)));
}

// A flight moves the bullet 20 pixels and takes one off its life. The twelfth reaches 300 + 240 =
// 540 with life 0, so the drawn offsets run from 20 to 220. Flights 13 to 15 would add entries if
// the spent slot came back to life.
TEST_F(BulletPoolTest, JeepBulletIsDrawnElevenTimesThenEndsTwoHundredFortyOut)
{
    armAs(Jeep);
    launchAt(4, 300, 200);
    std::vector<int> drawnAt;
    for (int flight = 1; flight <= 15; ++flight) {
        pool->fly();
        if (pool->life[0] > 0) {
            SDL_Surface* before = testing_support::copySurface(battlefield);
            pool->draw();
            EXPECT_EQ(differingPixels(before, battlefield), 4) << "the 2 x 2 body";
            drawnAt.push_back(static_cast<int>(pool->x[0]) - 300);
            pool->restoreBackgrounds(origin);
            EXPECT_TRUE(samePixels(before, battlefield));
            SDL_FreeSurface(before);
        }
        if (flight == 12) {
            EXPECT_EQ(pool->life[0], 0);
            EXPECT_EQ(pool->x[0], 540.0f);
        }
    }
    std::vector<int> expected;
    for (int d = 20; d <= 220; d += 20) {
        expected.push_back(d);
    }
    EXPECT_EQ(drawnAt, expected);
}

// A bullet ends when its new position is below 0 or above the limit; equality still flies.
// limits.w is 1275 here, so a step of 20 from 1255 lands on 1275 and lives, while one from 1256
// reaches 1276 and ends. Headings 0, 4, 8 and 12 go up, right, down and left.
TEST_F(BulletPoolTest, KillTestAtTheLimitsIsStrict)
{
    armAs(PlayerTank);
    const int maxX = pool->limits.w;
    const int maxY = pool->limits.h;
    struct Case {
        const char* what;
        int heading, x, y;
        bool flies;
    };
    const Case cases[] = {
        {"lands exactly on limits.w", 4, maxX - 20, 300, true},
        {"passes limits.w", 4, maxX - 19, 300, false},
        {"lands exactly on 0 going left", 12, 20, 300, true},
        {"passes 0 going left", 12, 19, 300, false},
        {"lands exactly on limits.h", 8, 300, maxY - 20, true},
        {"passes limits.h", 8, 300, maxY - 19, false},
        {"lands on row 0: bullets may fly over the top rows", 0, 300, 20, true},
        {"passes row 0", 0, 300, 19, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frees slot 0 so that the launch lands in it again and life[0] belongs to this case.
        pool->life[0] = 0;
        launchAt(c.heading, c.x, c.y);
        pool->fly();
        EXPECT_EQ(pool->life[0] > 0, c.flies);
        if (!c.flies) {
            // Ended in that very fly: nothing is drawn there.
            SDL_Surface* before = testing_support::copySurface(battlefield);
            pool->draw();
            EXPECT_TRUE(samePixels(before, battlefield));
            SDL_FreeSurface(before);
        }
    }
    // One on the limit goes on flying until the next step takes it past.
    pool->life[0] = 0;
    // Starts at 1235: two flights reach 1255 and 1275, and the third would pass the limit.
    launchAt(4, maxX - 40, 300);
    pool->fly();
    pool->fly();
    EXPECT_EQ(pool->x[0], static_cast<float>(maxX));
    EXPECT_EQ(pool->life[0], valuesOf(PlayerTank).bulletLifespan - 2);
    pool->fly();
    EXPECT_EQ(pool->life[0], 0);
}

// hits() tests the bullet's x and y as a point, without its image size. The box runs from 104 to
// 136 with its borders excluded: 104.5 and 135.9 hit, 104 and 136 miss, and (139, 139) misses
// although it lies within the target.
TEST_F(BulletPoolTest, HitsCountsAndEndsBulletsStrictlyInsideTheHitBox)
{
    armAs(PlayerTank);
    // A 40 x 40 target at (100, 100) has the box (104, 104, 32, 32).
    const SDL_Rect target = rectAt(100, 100, 40, 40);
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {120.0f, 120.0f, true},  {104.0f, 120.0f, false}, {104.5f, 120.0f, true},
        {136.0f, 120.0f, false}, {135.9f, 120.0f, true},  {120.0f, 104.0f, false},
        {120.0f, 104.1f, true},  {120.0f, 136.0f, false}, {120.0f, 135.5f, true},
        {100.0f, 100.0f, false}, {139.0f, 139.0f, false}, {104.0f, 104.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        // Slot 1 is used alone; the others are free after arming, so the count comes from this
        // bullet.
        pool->life[1] = 5;
        pool->x[1] = c.x;
        pool->y[1] = c.y;
        EXPECT_EQ(pool->hits(target), c.inside ? 1 : 0);
        EXPECT_EQ(pool->life[1], c.inside ? 0 : 5);
    }

    // Two inside count two and both end; the one outside and a spent one stay.
    const float xs[3] = {110.0f, 130.0f, 150.0f};
    for (int i = 0; i < 3; ++i) {
        pool->life[i] = 10;
        pool->x[i] = xs[i];
        pool->y[i] = 120.0f;
    }
    EXPECT_EQ(pool->hits(target), 2);
    EXPECT_EQ(pool->life[0], 0);
    EXPECT_EQ(pool->life[1], 0);
    EXPECT_EQ(pool->life[2], 10);
    EXPECT_EQ(pool->hits(target), 0) << "a free slot's position does not count";
}

TEST(HitBoxTest, KeepsTheMiddleEightyPercent)
{
    struct Case {
        SDL_Rect in;
        SDL_Rect out;
    };
    const Case cases[] = {
        {rectAt(100, 100, 40, 40), rectAt(104, 104, 32, 32)},
        {rectAt(0, 0, 45, 30), rectAt(4, 3, 36, 24)},
        {rectAt(0, 0, 10, 10), rectAt(1, 1, 8, 8)},
        {rectAt(7, 9, 44, 44), rectAt(11, 13, 35, 35)},
        {rectAt(0, 0, 3, 3), rectAt(0, 0, 2, 2)},
        {rectAt(10, 10, 5, 5), rectAt(10, 10, 4, 4)},
        {rectAt(0, 0, 47, 7), rectAt(4, 0, 37, 5)},
    };
    for (const Case& c : cases) {
        const SDL_Rect box = hitBox(c.in);
        EXPECT_EQ(box.x, c.out.x) << c.in.w;
        EXPECT_EQ(box.y, c.out.y) << c.in.w;
        EXPECT_EQ(box.w, c.out.w) << c.in.w;
        EXPECT_EQ(box.h, c.out.h) << c.in.w;
    }
}

// The rectangle spans x from -3 to 3 and y from 5 to 9, and the loops go one point beyond it on
// each side. The negative origin also covers points left of zero.
TEST(PointInRectTest, EveryBorderPointIsOutside)
{
    const SDL_Rect r = rectAt(-3, 5, 6, 4);
    for (int y = r.y - 1; y <= r.y + r.h + 1; ++y) {
        for (int x = r.x - 1; x <= r.x + r.w + 1; ++x) {
            const bool strictlyInside = x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h;
            EXPECT_EQ(pointInRect(x, y, r), strictlyInside) << x << "," << y;
        }
    }
    EXPECT_TRUE(pointInRect(-2, 6, r));
    EXPECT_TRUE(pointInRect(2, 8, r));
    EXPECT_FALSE(pointInRect(3, 8, r));
    EXPECT_FALSE(pointInRect(0, 9, r));
}

// The shot sound, heard through the mixer on the dummy audio driver.
class BulletSoundTest : public BulletPoolTest {
public:
    // This static function hides the base one, so the base set-up is called explicitly. The device
    // is opened once for the suite, and the result is kept for SetUp() to assert on.
    static void SetUpTestSuite()
    {
        BulletPoolTest::SetUpTestSuite();
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        audioOpen = Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 4096) == 0;
        // Two seconds of silence: still playing when the test looks.
        static Uint8 silence[22050 * 4 * 2] = {};
        // Mix_QuickLoad_RAW uses the buffer in place, so the buffer is static to outlive the
        // chunk. 22050 samples x 4 bytes of 16-bit stereo x 2 seconds make 176400 bytes.
        chunk = Mix_QuickLoad_RAW(silence, sizeof silence);
    }

    static void TearDownTestSuite()
    {
        if (audioOpen) {
            // Playback stops before the chunk is freed, and the chunk goes before the mixer
            // closes.
            Mix_HaltChannel(-1);
            Mix_FreeChunk(chunk);
            Mix_CloseAudio();
        }
        chunk = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        BulletPoolTest::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        BulletPoolTest::SetUp();
        ASSERT_TRUE(audioOpen) << Mix_GetError();
        ASSERT_NE(chunk, nullptr);
        // The tests count playing channels, so each must begin with none.
        Mix_HaltChannel(-1);
        shotSound = chunk;
        armAs(PlayerTank);
    }

    void TearDown() override
    {
        Mix_HaltChannel(-1);
        // The global must not keep pointing at the chunk once the suite frees it.
        shotSound = nullptr;
        BulletPoolTest::TearDown();
    }

    static bool audioOpen;
    static Mix_Chunk* chunk;
};

bool BulletSoundTest::audioOpen = false;
Mix_Chunk* BulletSoundTest::chunk = nullptr;

// Arming leaves the sound off, so the first launch is silent until enableSound(). After that a
// second shot takes a channel of its own and the count rises to 2 instead of the first being cut
// off.
TEST_F(BulletSoundTest, ShotPlaysOnlyWhenTheSoundIsOn)
{
    launchAt(0, 100, 100);
    EXPECT_EQ(Mix_Playing(-1), 0) << "an enemy pool is silent";

    pool->enableSound();
    EXPECT_TRUE(pool->soundOn);
    launchAt(0, 100, 200);
    EXPECT_EQ(Mix_Playing(-1), 1);
    launchAt(0, 100, 300);
    EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(BulletSoundTest, FullPoolPlaysNothing)
{
    pool->enableSound();
    launchAt(0, 100, 100);
    launchAt(0, 100, 200);
    launchAt(0, 100, 300);
    // Silences the three earlier shots, so a playing channel afterwards could come only from the
    // fourth launch, which finds no free slot.
    Mix_HaltChannel(-1);
    ASSERT_EQ(Mix_Playing(-1), 0);
    launchAt(0, 100, 400);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

} // namespace
