// Game objects and the registries that hold them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/drawable.h"

namespace qir_tuln {

class Sprite;

class Object : public gfx::Drawable {
public:
    std::int32_t instance_id = 0;
    int x = 0;
    int y = 0;
    int type_id = 0;
    int custom_int = 0;
    std::vector<std::uint8_t> extra_data; // creation bytes from the room file
    Sprite* sprite = nullptr;             // owned; every object has one after construction
    bool destroyed = false;

    Object(int x, int y, int type_id, int custom_int, std::int32_t instance_id, int sprite_id = 0);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void draw() override = 0;
    ~Object() override;
    virtual void on_create() = 0;  // once, after the object is fully registered
    virtual void step() = 0;       // per-frame logic
    virtual void on_destroy() = 0; // first thing when destroyed
    virtual void set_x(int value) { x = value; }
    virtual void set_y(int value) { y = value; }

    // Shows another sprite id. False (animation untouched) when the id is already shown. Virtual:
    // a class whose sprite is not always its own heap one frees it its own way.
    virtual bool set_sprite(int sprite_id);

private:
    friend void instance_destroy(Object*);
    bool being_destroyed_ = false; // guards on_destroy against re-entry
};

// Base for objects that need none of draw, on_create, step or on_destroy: one empty implementation.
class ObjectNoop : public Object {
public:
    using Object::Object;
    void draw() override {}
    void on_create() override {}
    void step() override {}
    void on_destroy() override {}
};

// Registries.
extern std::vector<Object*> instance_list;                    // creation order; destroyed kept until the flush
extern std::map<int, std::vector<Object*>> instances_by_type; // never holds a destroyed object
extern std::vector<gfx::Drawable*> draw_list;
extern bool draw_list_dirty;
extern std::deque<Object*> destroy_queue;

// The factory hook: the game installs its type-id factory at start-up, tests their own.
using ObjectFactory = Object* (*)(int x, int y, int type_id, int custom_int, std::int32_t instance_id);
void set_object_factory(ObjectFactory factory);
// Asks the installed factory for an object; null when none is installed or it refuses the id.
Object* create_object_of_type(int x, int y, int type_id, int custom_int, std::int32_t instance_id);

// Creation and destruction.
Object* instance_create(int x, int y, int type_id, int custom_int);
// Puts a new object into every registry: last in creation order, last of its type and into the
// draw list. instance_create and the room loader register what the factory made with it.
void register_instance(Object* obj);
void instance_destroy(Object* obj);
void instance_destroy_if_alive(Object* obj);
void instance_destroy_first(int type_id);
void instance_destroy_by_id(std::int32_t id);
void flush_destroy_queue();
// Runs action at the end of the next flush: what a room change replaces (backgrounds, the type
// lists) must outlive the step that asked for the change.
void after_next_flush(std::function<void()> action);
// A room change: every live object is queued for the next flush without on_destroy and leaves the
// draw list, and the type lists are handed over to live until that flush, since the step that
// asked for the change may still be walking them.
void retire_all_instances();
// Adds a drawable (an object, a background) to the draw list, which is sorted again before the next draw.
void draw_list_add(gfx::Drawable* drawable);
void draw_list_remove(gfx::Drawable* drawable);
// A member's depth changed: the draw list is sorted again before the next draw.
void draw_list_mark_dirty();

// Lookups; none returns a destroyed object.
Object* instance_find_by_id(std::int32_t id);
Object* instance_first(int type_id);
Object* instance_find(int type_id, int n);
int instance_count(int type_id);
bool instance_exists(int type_id);
std::vector<Object*>& instances_of_type(int type_id);
void instance_collect(int type_id, std::vector<Object*>& out);

// True while ptr is still in the instance list: compares addresses only, so it is safe on a
// pointer kept across frames whose object may have been deleted since.
bool instance_is_registered(const Object* ptr);

// The namespace the game's classes live in, with its trailing "::"; object_type_name leaves it out.
// None until the game installs it.
void set_object_class_namespace(const std::string& prefix);
// The dynamic class name, without the installed class namespace when it has it.
std::string object_type_name(const Object& obj);

bool object_in_view(const Object& obj);
// In 64 bits, so a caller may pass a position it summed without wrapping.
bool rect_in_view(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);

// Deletes every object and drops every entry without calling on_destroy: the loop at its end, and
// tests that rebuild the state between cases.
void reset_object_registries();

} // namespace qir_tuln
