/*
 * Builds the game's content in memory from a folder of sources, then brings a game folder into
 * line with the result. build_content runs a ContentBuild, whose steps read one source folder
 * after another and collect named outputs; later steps look up image sizes, tile sizes and room
 * names that earlier ones noted, so the order of the steps matters. write_game_folder packs the
 * outputs bound for archives, leaves files alone whose bytes are unchanged, replaces the rest and
 * deletes names on the previous build's list that are no longer made. Faults in the sources
 * surface as SourceError, failed writes as std::runtime_error.
 */
#include "tools/content/builder.h"

#include "engine/archive_writer.h"
#include "engine/binary_io.h"
#include "engine/database_writer.h"
#include "tools/content/json_source.h"
#include "tools/content/module_writer.h"
#include "tools/content/records_source.h"
#include "tools/content/room_source.h"
#include "tools/content/sfx_source.h"
#include "tools/content/song.h"
#include "tools/content/source_error.h"
#include "tools/content/text_source.h"
#include "tools/pixels/pixel_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace qir_tuln::content {

namespace fs = std::filesystem;

namespace {

// Regular files with the extension (any when empty), sorted, so every build is the same.
std::vector<fs::path> files_in(const fs::path& dir, const std::string& extension, bool recursive)
{
    std::vector<fs::path> out;
    std::error_code ec;
    // A missing folder gives an empty list instead of an exception, which makes each source folder
    // optional.
    if (!fs::is_directory(dir, ec)) return out;
    auto take = [&](const fs::directory_entry& entry) {
        if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
            out.push_back(entry.path());
    };
    if (recursive) {
        for (const auto& entry : fs::recursive_directory_iterator(dir)) take(entry);
    } else {
        for (const auto& entry : fs::directory_iterator(dir)) take(entry);
    }
    // Directory iterators promise no order, so without the sort the outputs could come in a
    // different order on another machine.
    std::sort(out.begin(), out.end());
    return out;
}

// Works on the path text alone and always joins with "/", so resource names match on every
// platform: content/gfx/ui/a.png against content/gfx gives "ui/a.png".
std::string relative_name(const fs::path& file, const fs::path& base)
{
    return file.lexically_relative(base).generic_string();
}

std::vector<std::uint8_t> read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path.string(), 0, "cannot open the file");
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string read_text(const fs::path& path)
{
    const auto bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// What the sprite and background checks need to know of an image, kept so that they need not
// decode it again.
struct ImageSize {
    int width = 0;
    int height = 0;
    bool transparent = false; // some pixel has alpha below 255
};

// Decodes the whole image and stops at the first pixel that is not fully opaque. Bytes that
// SDL_image cannot decode give false as well.
bool has_transparency(const std::vector<std::uint8_t>& png)
{
    // The stream reads straight from png without copying it, so png has to outlive the decoding.
    // The 1 passed to IMG_Load_RW hands the stream over to be closed, whether or not the load
    // succeeds.
    SDL_RWops* memory = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SurfacePtr decoded(memory != nullptr ? IMG_Load_RW(memory, 1) : nullptr);
    if (!decoded) return false;
    // RGBA32 means the byte order R, G, B, A on any endianness, which is why the alpha of pixel x
    // is the byte at x * 4 + 3.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return false;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, since a surface may pad its rows beyond w * 4 bytes.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) return true;
    }
    return false;
}

// One build from start to finish. Each step adds its outputs through add(), and some also leave
// notes in the maps below for the steps after them.
class ContentBuild {
public:
    explicit ContentBuild(const fs::path& root) : root_(root) {}

    // Good for one call: the outputs are moved out at the end, while the record of names already
    // made stays behind.
    std::vector<BuiltFile> run()
    {
        texts();
        loose();
        sound_effects();
        music();
        // From here on the order matters. font and images fill image_sizes_, which sprites and
        // backgrounds check against; backgrounds fills tile_sizes_ for rooms; rooms fills rooms_
        // for locations. Run too early, a step would reject good sources because the names they
        // refer to are not known yet.
        font();
        images();
        sprites();
        backgrounds();
        rooms();
        locations();
        return std::move(outputs_);
    }

private:
    // The single way into outputs_, which keeps output names unique across all destinations. For
    // example gfx/title.png and gfx/title.txt both make "gfx/title.png", and the second one is
    // refused with the first named in the message.
    void add(const fs::path& source, std::string name, std::vector<std::uint8_t> bytes, Destination destination)
    {
        // emplace copies the name and leaves an existing entry as it is, so it->second still tells
        // the first source, and name stays usable until it is moved below.
        const auto [it, fresh] = made_by_.emplace(name, source.string());
        if (!fresh)
            throw SourceError(source.string(), 0, "makes \"" + name + "\", which " + it->second + " makes already");
        outputs_.push_back({std::move(name), std::move(bytes), destination});
    }

    // String tables ship as ISO-8859-15; the sources are UTF-8.
    void texts()
    {
        for (const fs::path& file : files_in(root_ / "text", ".ini", false)) {
            const std::string text = read_text(file);
            // The check gets the UTF-8 text, before conversion, together with the file name for
            // its messages.
            check_string_table_source(text, file.string());
            const std::string latin9 = text_source_to_latin9(text, file.string());
            add(file, file.filename().string(), std::vector<std::uint8_t>(latin9.begin(), latin9.end()),
                Destination::data_archive);
        }
    }

    // Files a player may read or edit beside the game: copied byte for byte.
    void loose()
    {
        // Names are relative to loose/ itself, so loose/docs/a.txt lands at docs/a.txt in the game
        // folder.
        const fs::path dir = root_ / "loose";
        for (const fs::path& file : files_in(dir, "", true))
            add(file, relative_name(file, dir), read_bytes(file), Destination::loose);
    }

    void sound_effects()
    {
        // The file name decides the resource name: sfx/jump.json becomes "sfx/jump.wav". An effect
        // that renders to no samples is an error, not an empty sound.
        for (const fs::path& file : files_in(root_ / "sfx", ".json", false)) {
            const EffectParams params = read_effect(JsonSource::load(file.string()));
            const std::vector<std::int16_t> samples = render_effect(params);
            if (samples.empty()) throw SourceError(file.string(), 0, "the effect makes no sound");
            add(file, "sfx/" + file.stem().string() + ".wav", encode_wav(samples, sfx_sample_rate),
                Destination::audio_archive);
        }
    }

    void music()
    {
        for (const fs::path& file : files_in(root_ / "music", ".song", false)) {
            const Song song = parse_song(read_text(file), file.string());
            // The output name is worked out from the parsed song as well as the file's stem, so
            // two songs could ask for the same name; add() catches that.
            add(file, module_output_name(song, file.stem().string()), write_module(song, file.string()),
                Destination::audio_archive);
        }
    }

    // The font is optional. When there is one, its sheet is recorded like any other image, so a
    // sprite record may use "gfx/font.png".
    void font()
    {
        const fs::path file = root_ / "font" / "font.txt";
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return;
        add_image(file, "gfx/font.png", encode_png(paint_game_font(file.string()).get()));
    }

    // Painted and copied images both come through here, so each is known to image_sizes_ under its
    // resource name. Measuring has to come before the move into add(), which empties png.
    void add_image(const fs::path& source, const std::string& name, std::vector<std::uint8_t> png)
    {
        ImageSize size;
        if (!png_size(png, size.width, size.height)) throw SourceError(source.string(), 0, "is no PNG image");
        size.transparent = has_transparency(png);
        image_sizes_[name] = size;
        add(source, name, std::move(png), Destination::gfx_archive);
    }

    // Text images are painted to PNG; PNG files are copied. Palette files only feed the others.
    void images()
    {
        const fs::path dir = root_ / "gfx";
        for (const fs::path& file : files_in(dir, "", true)) {
            // The stem is the file name without folder or extension, so a palette is recognised in
            // subfolders too.
            const std::string stem = file.stem().string();
            std::string name = "gfx/" + relative_name(file, dir);
            // Extensions are compared exactly, case included, and a file that is neither .png nor
            // .txt is passed over without an error. The rfind from position 0 is a prefix test:
            // palette_sky.txt makes no output of its own.
            if (file.extension() == ".png") {
                add_image(file, name, read_bytes(file));
            } else if (file.extension() == ".txt" && stem.rfind("palette", 0) != 0) {
                // Both extensions are four characters long, so gfx/ui/title.txt becomes
                // "gfx/ui/title.png".
                name.replace(name.size() - 4, 4, ".png");
                ImageOptions options;
                options.allow_colour_key = true;
                // Palettes are looked up from the top of gfx/, even for an image in a subfolder.
                options.palette_folder = dir.string();
                add_image(file, name, encode_png(read_palette_image(file.string(), options).get()));
            }
        }
    }

    // Looks an image up by resource name and reports an unknown one at the field that named it.
    // fail() throws, so found is only dereferenced when it points at an entry.
    const ImageSize& image_of(const JsonSource& source, const std::string& pointer, const std::string& name) const
    {
        const auto found = image_sizes_.find(name);
        if (found == image_sizes_.end())
            source.fail(pointer, "\"" + name + "\" is no image the content makes (from gfx/ or font/)");
        return found->second;
    }

    // Textures keep their alpha only with the colour key on; without it the clear parts draw.
    static void check_transparency(const JsonSource& source, const std::string& at, const ImageSize& image,
                                   bool colour_key)
    {
        if (image.transparent && !colour_key)
            source.fail(at + "/image",
                        "the image has transparent pixels, which draw opaque unless \"colour_key\" is true");
    }

    // Every record file of a folder, each record checked where it stands, ids unique over all of
    // them; the records come back in id order. False when the folder holds no record file.
    template <typename Record, typename Read, typename Check>
    bool read_records(const std::string& folder, Read read, Check check, std::vector<Record>& all)
    {
        // Made anew for each call, so ids have to be unique within one folder's files, while a
        // sprite and a background may share an id.
        std::map<std::int32_t, std::string> seen; // id -> where it was first given
        const auto files = files_in(root_ / folder, ".json", false);
        for (const fs::path& file : files) {
            const JsonSource source = JsonSource::load(file.string());
            const std::vector<Record> records = read(source);
            for (std::size_t i = 0; i < records.size(); ++i) {
                // The JSON pointer of the record, which takes for granted that read returns one
                // record per array element, in file order. Otherwise messages would show the wrong
                // line.
                const std::string at = "/" + std::to_string(i);
                const std::string where = source.file() + ":" + std::to_string(source.line_of(at));
                const auto [it, fresh] = seen.emplace(records[i].id, where);
                if (!fresh)
                    source.fail(at + "/id",
                                "id " + std::to_string(records[i].id) + " is taken already, at " + it->second);
                // Checked before the records are merged and sorted, while source and the index
                // still tell where the record stands.
                check(source, at, records[i]);
            }
            all.insert(all.end(), records.begin(), records.end());
        }
        // With duplicates refused above, the ids give one possible order, so neither the file
        // names nor the instability of std::sort can change the database.
        std::sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return x.id < y.id; });
        // Tells whether there were files, not records: a file with an empty array still leads to a
        // database being built.
        return !files.empty();
    }

    void sprites()
    {
        std::vector<SpriteRecord> all;
        const auto check = [this](const JsonSource& source, const std::string& at, const SpriteRecord& r) {
            check_sprite(source, at, r);
        };
        // Runs even for an all-but-empty folder as long as it holds a record file; with none, no
        // sprites.tdb is made at all. Errors of the build itself are put down to the folder, as
        // the records come from several files.
        if (read_records("sprites", read_sprite_records, check, all))
            write_database(root_ / "sprites", "sprites.tdb",
                           [&](auto& out, std::string* error) { return build_sprite_database(all, out, error); });
    }

    // Makes sure that the frames a sprite refers to lie inside its image. Sizes are taken from
    // image_sizes_, so the image steps have to be done.
    void check_sprite(const JsonSource& source, const std::string& at, const SpriteRecord& r) const
    {
        const ImageSize& image = image_of(source, at + "/image", r.texture_file);
        check_transparency(source, at, image, r.colour_key);
        if (r.origin_x + r.cell_width > image.width || r.origin_y + r.cell_height > image.height)
            source.fail(at + "/cell", "the first cell lies outside the " + std::to_string(image.width) + " x " +
                                          std::to_string(image.height) + " image");
        // Counts whole cells after the origin; a partial cell at the edge is dropped. An image 130
        // wide with origin_x 2 and cells of 32 has 128 / 32 = 4 columns, so columns 0 to 3 are
        // valid and 4 fails. Both cell sizes must be non-zero here, and the test above has made
        // sure that at least one cell fits.
        const int columns = (image.width - r.origin_x) / r.cell_width;
        const int rows = (image.height - r.origin_y) / r.cell_height;
        // Without a frame list the sprite runs along one row up to last_frame. With a list, each
        // entry brings its own column and row, and last_frame and row are not looked at.
        if (r.frames.empty()) {
            if (r.last_frame >= columns)
                source.fail(at + "/frames", "frame " + std::to_string(r.last_frame) + " is past the image's " +
                                                std::to_string(columns) + " columns");
            if (r.row >= rows)
                source.fail(at + "/row",
                            "row " + std::to_string(r.row) + " is past the image's " + std::to_string(rows) + " rows");
        }
        for (std::size_t j = 0; j < r.frames.size(); ++j) {
            const std::string fat = at + "/frame_list/" + std::to_string(j);
            if (r.frames[j].column >= columns)
                source.fail(fat, "column " + std::to_string(r.frames[j].column) + " is past the image's " +
                                     std::to_string(columns) + " columns");
            if (r.frames[j].row >= rows)
                source.fail(fat, "row " + std::to_string(r.frames[j].row) + " is past the image's " +
                                     std::to_string(rows) + " rows");
        }
    }

    // Checks a background's main image, its tile grid and the size of the images in its list.
    void check_background(const JsonSource& source, const std::string& at, const BackgroundRecord& r) const
    {
        const ImageSize& image = image_of(source, at + "/image", r.image_file);
        check_transparency(source, at, image, r.colour_key);
        // A tile_width of 0 means no tiles, and testing it first also keeps the remainder from
        // dividing by zero. Tiles must fill the image exactly: 256 x 100 with 16 x 16 tiles fails,
        // as 100 leaves 4 over.
        if (r.tile_width != 0 && (image.width % r.tile_width != 0 || image.height % r.tile_height != 0))
            source.fail(at + "/tile", "the " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                                          " image is no whole number of tiles");
        for (std::size_t j = 0; j < r.images.size(); ++j) {
            const std::string iat = at + "/images/" + std::to_string(j);
            const ImageSize& other = image_of(source, iat, r.images[j]);
            if (other.width != image.width || other.height != image.height)
                source.fail(iat, "an image of the list must have the main image's size");
        }
    }

    void backgrounds()
    {
        std::vector<BackgroundRecord> all;
        const auto check = [this](const JsonSource& source, const std::string& at, const BackgroundRecord& r) {
            check_background(source, at, r);
        };
        const bool any = read_records("backgrounds", read_background_records, check, all);
        // Only tiled backgrounds are noted, so a room finds no tile size for an id whose
        // background has none.
        for (const BackgroundRecord& r : all)
            if (r.tile_width != 0) tile_sizes_[r.id] = {r.tile_width, r.tile_height};
        if (any)
            write_database(root_ / "backgrounds", "backgrounds.tdb",
                           [&](auto& out, std::string* error) { return build_background_database(all, out, error); });
    }

    void rooms()
    {
        const fs::path dir = root_ / "rooms";
        for (const fs::path& file : files_in(dir, ".json", true)) {
            std::string name = "rooms/" + relative_name(file, dir);
            // ".json" is five characters long: rooms/cave/1.json becomes "rooms/cave/1.trm".
            name.replace(name.size() - 5, 5, ".trm");
            RoomSource room = read_room(JsonSource::load(file.string()), tile_sizes_, name);
            // The same room.file goes into rooms_ and into the archive, so a location that passes
            // its check names a room that is really packed.
            rooms_.insert(room.file);
            add(file, room.file, std::move(room.bytes), Destination::data_archive);
        }
    }

    // Locations are indexed by their place in the file, so they live in one file. A location
    // whose room does not load would send change_room round its transitions for ever.
    void locations()
    {
        const fs::path file = root_ / "locations.json";
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return;
        const JsonSource source = JsonSource::load(file.string());
        const auto records = read_location_records(source);
        // The index is both the location's number and its JSON pointer. An empty room_path is
        // accepted as a location without a room; any other must match a name in rooms_ exactly.
        for (std::size_t i = 0; i < records.size(); ++i)
            if (!records[i].room_path.empty() && !rooms_.count(records[i].room_path))
                source.fail("/" + std::to_string(i) + "/room",
                            "\"" + records[i].room_path + "\" is no room the content makes (from rooms/)");
        write_database(file, "locations.tdb",
                       [&](auto& out, std::string* error) { return build_location_database(records, out, error); });
    }

    // Runs a database builder and queues its bytes for the data archive; nothing is written to
    // disk here. The builder reports failure by returning false and filling error, which is turned
    // into a SourceError so that callers see one kind of failure.
    template <typename Build>
    void write_database(const fs::path& source, const std::string& name, Build build)
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!build(bytes, &error)) throw SourceError(source.string(), 0, error);
        add(source, name, std::move(bytes), Destination::data_archive);
    }

    fs::path root_;
    std::vector<BuiltFile> outputs_;
    // Output name to the source that made it, for the duplicate message in add().
    std::map<std::string, std::string> made_by_;
    // Keyed by resource name, such as "gfx/font.png", not by source path.
    std::map<std::string, ImageSize> image_sizes_;
    std::map<std::int32_t, std::pair<int, int>> tile_sizes_; // tilesets' tile sizes by id
    // Resource names of the rooms made so far, as locations refer to them.
    std::set<std::string> rooms_;
};

// Null means that the output is no archive member; write_game_folder relies on this to tell the
// two kinds apart.
const char* archive_name(Destination d)
{
    switch (d) {
    case Destination::data_archive: return "data.tra";
    case Destination::gfx_archive: return "gfx.tra";
    case Destination::audio_archive: return "audio.tra";
    case Destination::loose: break;
    }
    return nullptr;
}

// Compares sizes first, so a file of another length is never read. A file that is missing or
// cannot be read counts as different and gets written again.
bool same_as_file(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != bytes.size()) return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> old(bytes.size());
    in.read(reinterpret_cast<char*>(old.data()), static_cast<std::streamsize>(old.size()));
    return in && old == bytes;
}

// Only plain relative names below the folder: a damaged list must not reach outside it.
bool safe_relative(const std::string& name)
{
    const fs::path p(name);
    if (name.empty() || p.is_absolute()) return false;
    // Compares whole path components, so "a..b.txt" passes while "x/../y" is refused.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// Lists the archives and loose files of the last finished build, one name per line. It does not
// list itself.
constexpr const char* manifest_name = ".content_files";

} // namespace

std::vector<BuiltFile> build_content(const std::string& content_dir)
{
    return ContentBuild(content_dir).run();
}

// Works in three stages: build all final files in memory, write those that differ, then remove
// what the previous list names and this build lacks. An archive that cannot be built throws before
// any file in the folder has been changed.
FolderReport write_game_folder(const std::vector<BuiltFile>& outputs, const std::string& game_dir)
{
    const fs::path dir(game_dir);
    fs::create_directories(dir);

    // The final files by path below dir, archives and loose files together. An archive gets an
    // entry only if it has a member, so dropping the last sound also removes an old audio.tra.
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::map<std::string, ArchiveMembers> archives;
    for (const BuiltFile& out : outputs) {
        if (const char* archive = archive_name(out.destination)) archives[archive].emplace_back(out.name, out.bytes);
        else files[out.name] = out.bytes;
    }
    for (auto& [name, members] : archives) {
        // Fixes the member order whatever order the outputs came in, so equal content gives equal
        // archive bytes and same_as_file can skip the write.
        std::sort(members.begin(), members.end());
        std::string error;
        if (!build_archive(members, files[name], &error)) throw std::runtime_error(name + ": " + error);
    }

    FolderReport report;
    for (const auto& [name, bytes] : files) {
        const fs::path path = dir / name;
        if (same_as_file(path, bytes)) {
            ++report.unchanged;
            continue;
        }
        // Loose files may sit in subfolders that do not exist yet.
        fs::create_directories(path.parent_path());
        std::string error;
        if (!write_file_replacing(path.string(), bytes, &error)) throw std::runtime_error(path.string() + ": " + error);
        ++report.written;
    }

    // Whatever an earlier build wrote and this one no longer makes would still win over the
    // archives as a loose file, so it goes.
    std::ifstream old_list(dir / manifest_name);
    // On a first build there is no list, the stream is not open and the loop does not run.
    std::string line;
    while (std::getline(old_list, line)) {
        if (!safe_relative(line) || files.count(line)) continue;
        std::error_code ec;
        // A listed file that is already gone is no error and is not counted.
        if (fs::remove(dir / line, ec)) ++report.removed;
    }
    // Replaced last, after the writes and removals. If one of those throws, the old list stays and
    // the next build can still clear the names on it. It is written each time and not counted in
    // the report.
    std::string list;
    for (const auto& entry : files) list += entry.first + "\n";
    std::string error;
    if (!write_file_replacing((dir / manifest_name).string(), std::vector<std::uint8_t>(list.begin(), list.end()),
                              &error))
        throw std::runtime_error(error);
    return report;
}

bool png_size(const std::vector<std::uint8_t>& png, int& width, int& height)
{
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then 4 each for width and height. Only this header is checked, not the image data after it.
    if (png.size() < 24 || !std::equal(signature, signature + 8, png.begin())) return false;
    if (!std::equal(png.begin() + 12, png.begin() + 16, "IHDR")) return false;
    auto be32 = [&](std::size_t at) {
        // PNG numbers are big-endian: 00 00 01 40 is 1 * 256 + 64 = 320. Each byte is widened to
        // unsigned before the shift, as shifting a promoted int by 24 could run into its sign bit.
        return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) | (std::uint32_t{png[at + 2]} << 8) |
               std::uint32_t{png[at + 3]};
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // The upper limit makes the casts to int exact. On any false return width and height keep
    // their old values.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace qir_tuln::content
