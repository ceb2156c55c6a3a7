/*
 * Turns a file, archive member or built-in PNG into a GL texture and keeps one record per name in
 * a registry. A first request inserts the record and then loads it: decode to an SDL surface, pad,
 * key and enlarge the pixels, upload, then store sizes and texture coordinates. When decoding or
 * preparing fails, the reason is logged and a built-in image goes through the same steps.
 * Reloading walks the registry and overwrites the records in place. Loading, reloading and freeing
 * call GL, so its context must be current.
 */
#include "engine/texture.h"

#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include "engine/archive.h"
#include "engine/builtin_images.h"
#include "engine/gfx/display.h"
#include "engine/gfx/gl_state.h"
#include "engine/log.h"
#include "engine/texture_pixels.h"

namespace qir_tuln {

std::map<std::string, Texture> texture_registry;

namespace {

SDL_Surface* decode_builtin(const unsigned char* png, unsigned int size)
{
    SDL_RWops* rw = SDL_RWFromConstMem(png, static_cast<int>(size));
    // The 1 hands the stream to the loader, which closes it even when decoding fails; the caller
    // owns the returned surface.
    return rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
}

std::string extension_of(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension, "a.b/c.png" gives
    // "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return name.substr(dot + 1);
}

// The source image and, when there is none, the second line of the failure message.
SDL_Surface* decode_source(const std::string& name, std::string& failure)
{
    if (name == "embedded_debug_font") return decode_builtin(builtin_debug_font_png, builtin_debug_font_png_size);
    if (name == "embedded_white") return decode_builtin(builtin_white_png, builtin_white_png_size);
    const ResourceLocation where = find_resource(name);
    if (!where.found) {
        failure = "(File doesn't exist)";
        return nullptr;
    }
    SDL_Surface* image = nullptr;
    if (where.on_disk) {
        image = IMG_Load(name.c_str());
    } else {
        // The stream below reads straight from this buffer without copying it, so the buffer must
        // outlive the decoding.
        std::vector<std::uint8_t> bytes;
        if (!where.archive->read_member(bytes, where.member)) {
            failure = "(Archive read failed)"; // the image loader's error text would be stale here
            return nullptr;
        }
        // Members carry no file type: pass the extension, or formats without a signature fail.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        const std::string ext = extension_of(name);
        if (rw != nullptr) image = IMG_LoadTyped_RW(rw, 1, ext.empty() ? nullptr : ext.c_str());
    }
    if (image == nullptr) failure = std::string("(SDL_Image: ") + IMG_GetError() + ")";
    return image;
}

} // namespace

Texture* get_texture(const std::string& name, bool colour_key)
{
    auto it = texture_registry.find(name);
    if (it != texture_registry.end()) return &it->second;
    // The record enters the map before loading, so a name that failed keeps its fallback and later
    // requests do not try the file again.
    Texture& record = texture_registry[name];
    record.name = name;
    record.colour_key = colour_key;
    load_texture(name, record, colour_key);
    return &record;
}

void load_texture(const std::string& name, Texture& record, bool colour_key)
{
    std::string failure;
    SDL_Surface* source = decode_source(name, failure);
    GLint max_size = default_max_texture_size;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    int factor = upscale_factor(texture_upscale);
    SDL_Surface* pixels = nullptr;
    // With a limit of 16384, an image 5000 wide pads to 8192: factor 4 would need 32768, so factor
    // 2 is used. After factor 1 the division gives 0 and ends the loop.
    if (source != nullptr) {
        // Too big for GL at this upscale: a smaller enlargement draws the same picture.
        for (; factor >= 1 && pixels == nullptr; factor /= 2)
            pixels = prepare_texture_pixels(source, colour_key, factor, max_size);
        if (pixels == nullptr) {
            SDL_FreeSurface(source);
            source = nullptr;
            failure = "(Image too large)";
        }
    }
    if (source == nullptr) {
        log_message("Failed to load texture from file \"" + name + "\"");
        log_message(failure);
        source = decode_builtin(builtin_fallback_png, builtin_fallback_png_size);
        if (source == nullptr) return; // the built-in image itself is broken: nothing to upload
        factor = upscale_factor(texture_upscale);
        pixels = prepare_texture_pixels(source, colour_key, factor, max_size);
        if (pixels == nullptr) pixels = prepare_texture_pixels(source, colour_key, 1, max_size);
    }

    // Done only after decoding, so the early return above leaves a reloaded record's old texture
    // and sizes untouched.
    gfx::delete_texture(record.gl_name); // a reload replaces the old texture
    if (pixels != nullptr) {
        GLuint gl_name = 0;
        glGenTextures(1, &gl_name);
        record.gl_name = gl_name;
        gfx::bind_texture(gl_name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        const GLenum format = colour_key ? GL_RGBA : GL_RGB;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4); // the prepared rows are 4-byte aligned
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), pixels->w, pixels->h, 0, format, GL_UNSIGNED_BYTE,
                     pixels->pixels);
    }
    // Sizes come from the source, not the enlarged pixels, so they are the same at every upscale.
    // An image 100 wide pads to 128, giving a u_max of 0.78125.
    record.width = source->w;
    record.height = source->h;
    record.padded_width = padded_size(source->w);
    record.padded_height = padded_size(source->h);
    record.u_max = static_cast<float>(record.width) / static_cast<float>(record.padded_width);
    record.v_max = static_cast<float>(record.height) / static_cast<float>(record.padded_height);
    SDL_FreeSurface(pixels);
    SDL_FreeSurface(source);
    log_message("Texture '" + name + "' loaded successfully");
}

void reload_all_textures()
{
    for (auto& [name, record] : texture_registry) load_texture(name, record, record.colour_key);
}

void free_all_textures()
{
    for (auto& entry : texture_registry) gfx::delete_texture(entry.second.gl_name);
}

} // namespace qir_tuln
