/*
 * Enters each registered object in a creation-order list, a per-type list and the draw list, and
 * removes it in two stages. instance_destroy runs on_destroy, takes the object out of the type and
 * draw lists and queues it; flush_destroy_queue later takes it out of instance_list and deletes
 * it. Between the two the pointer stays valid with destroyed set, so type lookups need no check
 * while walks of instance_list do.
 */
#include "engine/object.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "engine/gfx/screen.h"
#include "engine/log.h"
#include "engine/sprite.h"

namespace qir_tuln {

std::vector<Object*> instance_list;
std::map<int, std::vector<Object*>> instances_by_type;
std::vector<gfx::Drawable*> draw_list;
bool draw_list_dirty = false;
std::deque<Object*> destroy_queue;

namespace {

ObjectFactory installed_factory = nullptr;
std::string class_namespace;
std::vector<std::function<void()>> flush_actions;

template <typename T>
void erase_first(std::vector<T*>& v, const void* p)
{
    // Compares bare addresses: an Object* matches its entry in draw_list because Drawable is
    // Object's only base and shares its address.
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}

} // namespace

Object::Object(int x_, int y_, int type_id_, int custom_int_, std::int32_t instance_id_, int sprite_id)
    : instance_id(instance_id_), x(x_), y(y_), type_id(type_id_), custom_int(custom_int_), sprite(new Sprite(sprite_id))
{}

Object::~Object()
{
    delete sprite;
}

bool Object::set_sprite(int sprite_id)
{
    if (sprite != nullptr && sprite->sprite_id == sprite_id) return false;
    delete sprite;
    sprite = new Sprite(sprite_id);
    return true;
}

void set_object_factory(ObjectFactory factory)
{
    installed_factory = factory;
}

Object* create_object_of_type(int x, int y, int type_id, int custom_int, std::int32_t instance_id)
{
    if (installed_factory == nullptr) {
        log_message("No object factory installed");
        return nullptr;
    }
    return installed_factory(x, y, type_id, custom_int, instance_id);
}

Object* instance_create(int x, int y, int type_id, int custom_int)
{
    // One above the last entry's id, which counts even while that object waits for the flush:
    // after ids 4 and 7 comes 8.
    const std::int32_t id = instance_list.empty() ? 0 : instance_list.back()->instance_id + 1;
    Object* obj = create_object_of_type(x, y, type_id, custom_int, id);
    if (obj == nullptr) return nullptr;
    register_instance(obj);
    obj->on_create();
    return obj;
}

void register_instance(Object* obj)
{
    instance_list.push_back(obj);
    // The type is the key for removal too, so type_id must not change while the object is
    // registered; the old list would keep a pointer past the delete.
    instances_by_type[obj->type_id].push_back(obj);
    draw_list_add(obj);
}

void instance_destroy(Object* obj)
{
    // Membership by address first: a stale pointer is never dereferenced.
    if (!instance_is_registered(obj)) return;
    if (obj->destroyed || obj->being_destroyed_) return;
    obj->being_destroyed_ = true;
    obj->on_destroy(); // still registered and not flagged: peers can find it
    // A room change inside on_destroy has queued and flagged the whole room, this object too.
    if (obj->destroyed) return;
    // Later entries move down: destroying a in {a, b, c} leaves b at index 0, so a loop by index
    // must not advance after it.
    erase_first(instances_by_type[obj->type_id], obj);
    erase_first(draw_list, obj);
    destroy_queue.push_back(obj);
    obj->destroyed = true;
}

void instance_destroy_if_alive(Object* obj)
{
    if (obj != nullptr && !obj->destroyed) instance_destroy(obj);
}

void instance_destroy_first(int type_id)
{
    if (Object* obj = instance_first(type_id)) instance_destroy(obj);
}

void instance_destroy_by_id(std::int32_t id)
{
    if (Object* obj = instance_find_by_id(id)) instance_destroy(obj);
}

void flush_destroy_queue()
{
    while (!destroy_queue.empty()) {
        // Last queued goes first. It is popped before the delete, so an object its destructor
        // queues is taken by the next pass instead of being popped unseen.
        Object* obj = destroy_queue.back();
        erase_first(instance_list, obj);
        destroy_queue.pop_back();
        delete obj;
    }
    std::vector<std::function<void()>> actions;
    // Swapped out first: an action that calls after_next_flush adds to the emptied list and waits
    // for the next flush, without disturbing this loop.
    actions.swap(flush_actions);
    for (auto& action : actions) action();
}

void after_next_flush(std::function<void()> action)
{
    flush_actions.push_back(std::move(action));
}

void retire_all_instances()
{
    auto types = std::make_shared<std::map<int, std::vector<Object*>>>();
    // A swap moves no vector, so references from instances_of_type stay valid while the new room
    // fills fresh lists.
    types->swap(instances_by_type);
    after_next_flush([types] {}); // holding the old lists is all it does
    for (Object* obj : instance_list) {
        if (obj->destroyed) continue; // already queued
        erase_first(draw_list, obj);
        destroy_queue.push_back(obj);
        obj->destroyed = true; // no on_destroy: the whole room goes at once
    }
}

void draw_list_add(gfx::Drawable* drawable)
{
    draw_list.push_back(drawable);
    draw_list_dirty = true;
}

void draw_list_remove(gfx::Drawable* drawable)
{
    erase_first(draw_list, drawable);
}

void draw_list_mark_dirty()
{
    draw_list_dirty = true;
}

Object* instance_find_by_id(std::int32_t id)
{
    // The flag matters after a room change: load_room numbers from 0 again while old objects with
    // the same ids still wait for the flush.
    for (Object* obj : instance_list)
        if (obj->instance_id == id && !obj->destroyed) return obj;
    return nullptr;
}

Object* instance_first(int type_id)
{
    const std::vector<Object*>& v = instances_of_type(type_id);
    return v.empty() ? nullptr : v.front();
}

Object* instance_find(int type_id, int n)
{
    const std::vector<Object*>& v = instances_of_type(type_id);
    if (n < 0 || static_cast<std::size_t>(n) >= v.size()) return nullptr;
    return v[static_cast<std::size_t>(n)];
}

int instance_count(int type_id)
{
    return static_cast<int>(instances_of_type(type_id).size());
}

bool instance_exists(int type_id)
{
    return !instances_of_type(type_id).empty();
}

std::vector<Object*>& instances_of_type(int type_id)
{
    // An unknown type gets an empty list. The reference survives new types being added, but
    // registering or destroying an object of this type can invalidate iterators into it.
    return instances_by_type[type_id];
}

void instance_collect(int type_id, std::vector<Object*>& out)
{
    const std::vector<Object*>& v = instances_of_type(type_id);
    out.insert(out.end(), v.begin(), v.end());
}

bool instance_is_registered(const Object* ptr)
{
    return ptr != nullptr && std::find(instance_list.begin(), instance_list.end(), ptr) != instance_list.end();
}

void set_object_class_namespace(const std::string& prefix)
{
    class_namespace = prefix;
}

std::string object_type_name(const Object& obj)
{
    const char* mangled = typeid(obj).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    const std::size_t at = name.find(class_namespace); // an empty one is found at 0 and erases nothing
    if (at != std::string::npos) name.erase(at, class_namespace.size());
    return name;
}

// Touching the left or top edge counts, the right or bottom does not: with the view at 0 and 320
// wide, x = -16 with w = 16 is in, x = 320 is out.
bool rect_in_view(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    // Room data may put a rectangle or the view at the edge of the int range.
    return y + h >= view.y && y < std::int64_t{view.y} + view.height && x + w >= view.x &&
           x < std::int64_t{view.x} + view.width;
}

bool object_in_view(const Object& obj)
{
    const int w = obj.sprite ? obj.sprite->cell_width : 0;
    const int h = obj.sprite ? obj.sprite->cell_height : 0;
    return rect_in_view(obj.x, obj.y, w, h);
}

void reset_object_registries()
{
    std::vector<std::function<void()>> actions;
    actions.swap(flush_actions);
    for (auto& action : actions) action();
    // Queued objects are still in instance_list, so this loop deletes them too and destroy_queue
    // is only cleared.
    for (Object* obj : instance_list) delete obj;
    instance_list.clear();
    instances_by_type.clear();
    draw_list.clear();
    draw_list_dirty = false;
    destroy_queue.clear();
}

} // namespace qir_tuln
