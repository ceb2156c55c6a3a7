// Every image the built game folder's records name loads through the game's own texture path:
// sprites as objects make them, backgrounds as rooms place them, and the game font.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/database.h"
#include "engine/gfx/background.h"
#include "engine/sprite.h"
#include "engine/text/font.h"
#include "engine/texture.h"
#include "tests/harness/harness.h"

using namespace qir_tuln;

namespace {

// Log lines of the texture and font loaders' failures.
std::vector<std::string> failures(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.find("Failed to load") != std::string::npos || line.find("Couldn't load") != std::string::npos)
            out.push_back(line);
    return out;
}

} // namespace

TEST(GameFolderImages, EveryRecordsImageLoadsWithoutAFailure)
{
    const std::filesystem::path folder = QM_GAME_DIR;
    qir_tuln::testing::reset_world();
    for (const char* archive : {"data.tra", "gfx.tra", "audio.tra"})
        ASSERT_TRUE(register_archive((folder / archive).string())) << archive;
    ASSERT_TRUE(load_sprite_database("sprites.tdb"));
    ASSERT_TRUE(load_background_database("backgrounds.tdb"));
    qir_tuln::testing::take_log();

    int sprites = 0;
    for (const SpriteRecord& record : sprite_database) {
        if (record.id <= 0) continue;
        SCOPED_TRACE(record.name);
        const Sprite sprite(record.id);
        ASSERT_NE(sprite.texture, nullptr);
        EXPECT_NE(sprite.texture->gl_name, 0u);
        // The sheet holds every cell the record reads.
        EXPECT_GE(sprite.texture->width, record.origin_x + record.cell_width);
        EXPECT_GE(sprite.texture->height, record.origin_y + record.cell_height);
        ++sprites;
    }
    int backgrounds = 0;
    for (const BackgroundRecord& record : background_database) {
        if (record.id <= 0) continue;
        SCOPED_TRACE(record.name);
        const Background* background = background_create(0, 0, static_cast<std::uint32_t>(record.id));
        ASSERT_NE(background, nullptr);
        ASSERT_NE(background->image, nullptr);
        EXPECT_NE(background->image->gl_name, 0u);
        ++backgrounds;
    }
    // The cache's font 0 failed at start-up in the harness's empty folder and stays failed, so
    // the game font is loaded as the cache would load it.
    Font font;
    EXPECT_TRUE(font.load(0, "gfx/font.png"));
    EXPECT_NE(font.texture, nullptr);

    EXPECT_GT(sprites, 100);
    EXPECT_GE(backgrounds, 6);
    const std::vector<std::string> log = qir_tuln::testing::take_log();
    // The loaders' lines reach the log, so an empty failure list means none failed.
    EXPECT_NE(std::find(log.begin(), log.end(), "Texture 'gfx/hero/walk.png' loaded successfully"), log.end());
    EXPECT_EQ(failures(log), std::vector<std::string>{});

    qir_tuln::testing::reset_world();
}
