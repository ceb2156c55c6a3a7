// Draws what it loads: arbitrary bytes as a sprite database, a background database, a room and a
// message page, then passes of the main loop that step, animate and draw all of it in a real window
// and GL context (run it under xvfb-run). The input's parts are split at scene_part_separator; the
// page's first line is the speaker's name. The game font and two images come from an archive in a
// folder of the target's own, where the parts are written too.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/archive.h"
#include "engine/archive_writer.h"
#include "engine/builtin_images.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/database.h"
#include "engine/engine.h"
#include "engine/gfx/background.h"
#include "engine/gfx/screen.h"
#include "engine/gfx/vbo.h"
#include "engine/object.h"
#include "engine/room.h"
#include "engine/sprite.h"
#include "engine/text/markup.h"
#include "fuzz/fuzz_support.h"
#include "game/ui/message.h"

namespace {

constexpr std::string_view scene_part_separator = "\n----\n";
constexpr int passes_per_input = 4;

// The images the databases may name; any other name becomes one missing image, so the texture
// registry stays small however many names the inputs make up.
constexpr const char* sheet_image = "sheet.png";
constexpr const char* tiles_image = "tiles.png";
constexpr const char* missing_image = "missing.png";

std::string folder; // where the parts and the archive are written

// A sheet of 8 x 8 cells in shades that tell them apart, with a magenta margin for the colour key,
// as PNG bytes.
std::vector<std::uint8_t> sheet_png(int width, int height)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) std::abort();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            const bool margin = x % 8 == 0 || y % 8 == 0;
            p[0] = static_cast<std::uint8_t>(margin ? 255 : 40 + 25 * (x / 8));
            p[1] = static_cast<std::uint8_t>(margin ? 0 : 30 * (y / 8));
            p[2] = static_cast<std::uint8_t>(margin ? 255 : 90);
            p[3] = 255;
        }
    const std::string path = folder + "/sheet_work.png";
    if (IMG_SavePNG(s, path.c_str()) != 0) std::abort();
    SDL_FreeSurface(s);
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool write_bytes(const std::string& path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::string known_image(const std::string& name)
{
    return name == sheet_image || name == tiles_image ? name : missing_image;
}

// A room object whose look and motion follow its type id, so that every way of drawing a sprite
// in the room is reached: plain with a y offset, mirrored, unculled, and stretched and rotated
// where the camera follows it.
class SceneObject : public qir_tuln::ObjectNoop {
public:
    SceneObject(int x, int y, int type_id, int custom_int, std::int32_t id)
        : ObjectNoop(x, y, type_id, custom_int, id, custom_int)
    {
        depth = -std::max(y, -INT_MAX);
    }

    void on_create() override
    {
        if (type_id % 4 == 3) qir_tuln::camera_target_id = instance_id;
    }

    void step() override
    {
        if (type_id % 4 == 1) sprite->animate_backward();
        else sprite->animate();
        if (sprite->animation_ended()) sprite->set_frame_index(type_id % 3);
    }

    void draw() override
    {
        switch (type_id % 4) {
        case 0: sprite->draw(x, y, type_id); break;
        case 1: sprite->draw_transformed(x, y, sprite->cell_width, 0, -1.0f, 1.0f, 0.0f); break;
        case 2: sprite->draw_unculled(x, y, -type_id, type_id); break;
        default: sprite->draw_transformed(x, y, 0, 0, 1.0f, 2.0f, static_cast<float>(15 * type_id)); break;
        }
    }
};

qir_tuln::Object* make_object(int x, int y, int type_id, int custom_int, std::int32_t id)
{
    if (type_id > 61) return nullptr; // beyond the game's type ids: refused, as the factory does
    return new SceneObject(x, y, type_id, custom_int, id);
}

// The message page, drawn late in screen space as the message queue draws it, one more run typed
// out each step and the next page of the chain shown once all are.
class PageObject : public qir_tuln::ObjectNoop {
public:
    PageObject(std::int32_t id, const std::string& name, const std::string& body) : ObjectNoop(0, 0, 62, 0, id)
    {
        depth = -1000000;
        page_.set_text(name, body);
        shown_ = &page_;
    }

    void step() override
    {
        for (qir_tuln::TextElement& run : shown_->runs) {
            ++run.frame_counter;
            if (!run.done) {
                run.complete();
                return;
            }
        }
        if (shown_->next_page != nullptr) shown_ = shown_->next_page;
    }

    void draw() override
    {
        const qir_tuln::View room_view = qir_tuln::view;
        qir_tuln::set_view_position(0, 0);
        const qir_tuln::game::MessageStyle& style = shown_->style;
        shown_->frame_sprite.draw(style.frame_x, style.frame_y, 0);
        qir_tuln::draw_nine_slice(shown_->frame_sprite, style.text_x - 8, style.text_y + 12, style.text_width + 18,
                                  style.text_height - 8);
        if (shown_->portrait.sprite_id != 0) shown_->portrait.draw(style.portrait_x, style.portrait_y, 0);
        qir_tuln::text_wave_counter = 0;
        for (qir_tuln::TextElement& run : shown_->runs) run.draw(0, 0);
        shown_->continue_marker.draw(style.frame_x + style.marker_offset_x, style.frame_y + style.marker_offset_y, 0);
        qir_tuln::set_view_position(room_view.x, room_view.y);
    }

private:
    qir_tuln::game::Message page_;
    qir_tuln::game::Message* shown_ = nullptr;
};

// Every input leaves an empty world behind: the room's objects, backgrounds and shapes, and the
// quads the records built, go with the databases.
void clear_world()
{
    qir_tuln::flush_destroy_queue();
    qir_tuln::reset_object_registries();
    qir_tuln::clear_background_list();
    qir_tuln::clear_collision_layers();
    for (qir_tuln::SpriteRecord& record : qir_tuln::sprite_database)
        for (qir_tuln::gfx::VBO_Quad* quad : record.shared_quads) delete quad;
    for (qir_tuln::BackgroundRecord& record : qir_tuln::background_database) delete record.shared_quad;
    qir_tuln::reset_databases();
}

void keep_to_known_images()
{
    for (qir_tuln::SpriteRecord& record : qir_tuln::sprite_database)
        record.texture_file = known_image(record.texture_file);
    for (qir_tuln::BackgroundRecord& record : qir_tuln::background_database) {
        record.image_file = known_image(record.image_file);
        for (std::string& image : record.images) image = known_image(image);
    }
}

// The next part of the input, up to the separator or the end.
std::string_view take_part(std::string_view& rest)
{
    const std::size_t at = rest.find(scene_part_separator);
    const std::string_view part = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view{} : rest.substr(at + scene_part_separator.size());
    return part;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char made[] = "/tmp/fuzz_scene_XXXXXX";
    if (mkdtemp(made) == nullptr) std::abort();
    folder = made;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TULN_HEADLESS", "1", 1);
    fuzz_support::quiet_stdout();
    const qir_tuln::ArchiveMembers members = {
        {"gfx/font.png",
         std::vector<std::uint8_t>(qir_tuln::builtin_debug_font_png,
                                   qir_tuln::builtin_debug_font_png + qir_tuln::builtin_debug_font_png_size)},
        {sheet_image, sheet_png(65, 33)},
        {tiles_image, sheet_png(64, 64)},
    };
    const std::string archive = folder + "/fuzz_scene.tra";
    if (!qir_tuln::write_archive_file(archive, members, nullptr) || !qir_tuln::register_archive(archive)) std::abort();
    qir_tuln::set_object_factory(&make_object);
    const char* argv[] = {"fuzz_scene", nullptr};
    qir_tuln::engine_startup(1, argv);
    // The window, the context and every buffer go before the process ends, as in the game.
    std::atexit([] {
        qir_tuln::shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view sprites = take_part(rest);
    const std::string_view backgrounds = take_part(rest);
    const std::string_view room = take_part(rest);
    const std::size_t name_end = rest.find('\n');
    const std::string name(rest.substr(0, name_end));
    const std::string body(name_end == std::string_view::npos ? std::string_view{} : rest.substr(name_end + 1));
    static const std::string sprites_path = folder + "/sprites.tdb";
    static const std::string backgrounds_path = folder + "/backgrounds.tdb";
    static const std::string room_path = folder + "/room.trm";
    if (!write_bytes(sprites_path, sprites) || !write_bytes(backgrounds_path, backgrounds) ||
        !write_bytes(room_path, room))
        return 0;

    const std::size_t buffers_before = qir_tuln::VboRegistry.size();
    qir_tuln::load_sprite_database(sprites_path);
    qir_tuln::load_background_database(backgrounds_path);
    keep_to_known_images();
    qir_tuln::load_room(room_path);
    const std::int32_t page_id = qir_tuln::instance_list.empty() ? 0 : qir_tuln::instance_list.back()->instance_id + 1;
    auto* page = new PageObject(page_id, name, body);
    qir_tuln::register_instance(page);
    page->on_create();

    for (int pass = 0; pass < passes_per_input; ++pass) {
        if (!qir_tuln::main_loop_pass(false)) std::abort(); // nothing here asks the loop to end
    }
    clear_world();
    // Whatever the room, its sprites and its page made went with them.
    if (qir_tuln::VboRegistry.size() != buffers_before) __builtin_trap();
    return 0;
}
