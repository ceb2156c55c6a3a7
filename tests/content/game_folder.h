// Tests that read the game folder the build made: the fixture works in that folder with its
// archives registered and its databases loaded, for the whole suite.
#pragma once

#include "engine/archive.h"
#include "engine/database.h"
#include "tests/support/temp_folder.h"
#include "tools/content/builder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace qir_tuln::testing {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class GameFolderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        previous_folder() = std::filesystem::current_path();
        std::filesystem::current_path(QM_GAME_DIR);
        reset_archive_registry();
        reset_databases();
        CoutCapture quiet;
        for (const char* archive : {"data.tra", "gfx.tra", "audio.tra"}) register_archive(archive);
        databases_loaded() = load_sprite_database("sprites.tdb") && load_background_database("backgrounds.tdb");
    }

    static void TearDownTestSuite()
    {
        reset_databases();
        reset_archive_registry();
        std::filesystem::current_path(previous_folder());
    }

    void SetUp() override { ASSERT_TRUE(databases_loaded()) << "the databases did not load from " << QM_GAME_DIR; }

    // The record of a sprite id; a missing one fails the test that asks.
    static const SpriteRecord* sprite_record(std::int32_t id)
    {
        if (id < 0 || static_cast<std::size_t>(id) >= sprite_database.size() || sprite_database[id].id != id) {
            ADD_FAILURE() << "no sprite record " << id;
            return nullptr;
        }
        return &sprite_database[static_cast<std::size_t>(id)];
    }

    // Frames of a strip or of a frame list.
    static int frame_count(const SpriteRecord& r)
    {
        return r.frames.empty() ? r.last_frame - r.first_frame + 1 : static_cast<int>(r.frames.size());
    }

    static const BackgroundRecord* background_record(std::int32_t id)
    {
        if (id < 0 || static_cast<std::size_t>(id) >= background_database.size() || background_database[id].id != id) {
            ADD_FAILURE() << "no background record " << id;
            return nullptr;
        }
        return &background_database[static_cast<std::size_t>(id)];
    }

    // The box of a strip record (frame lists carry theirs per frame).
    static HitBox strip_box(const SpriteRecord& r)
    {
        return HitBox{r.hit_box_left, r.hit_box_top, r.hit_box_right, r.hit_box_bottom};
    }

    // The size of an image of the game folder, from its PNG header; false when it is missing or
    // no PNG.
    static bool image_size(const std::string& name, int& width, int& height)
    {
        std::vector<std::uint8_t> png;
        return read_resource(name, png) == ResourceRead::ok && content::png_size(png, width, height);
    }

    // Whole cells across and down a record's image from its origin, as the sprite code counts
    // them; false when the image is missing.
    static bool record_cells(const SpriteRecord& r, int& columns, int& rows)
    {
        int width = 0, height = 0;
        if (!image_size(r.texture_file, width, height)) return false;
        columns = (width - r.origin_x) / r.cell_width;
        rows = (height - r.origin_y) / r.cell_height;
        return true;
    }

    // An image as the game folder ships it, decoded to RGBA32; null when it is missing or does
    // not decode.
    static SurfacePtr game_image(const std::string& name)
    {
        std::vector<std::uint8_t> bytes;
        if (read_resource(name, bytes) != ResourceRead::ok) return nullptr;
        if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
        const SurfacePtr decoded(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
        if (!decoded) return nullptr;
        return SurfacePtr(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }

private:
    static std::filesystem::path& previous_folder()
    {
        static std::filesystem::path path;
        return path;
    }
    static bool& databases_loaded()
    {
        static bool loaded = false;
        return loaded;
    }
};

} // namespace qir_tuln::testing
