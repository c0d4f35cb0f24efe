#pragma once
#include <memory>
#include <string>

#include "core/Handle.h"

namespace kedai {

class Object;
class Component;
class World;
struct TemplateData;

// A reference to a scene object that reads as gone once the object is destroyed.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(World* world, ObjectHandle handle) : world_(world), handle_(handle) {}
    explicit ObjectRef(Object* object);

    Object* get() const;
    Object* operator->() const { return get(); }
    Object& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return handle_.empty(); }
    ObjectHandle handle() const { return handle_; }
    World* world() const { return world_; }
    bool operator==(const ObjectRef& o) const { return handle_ == o.handle_; }

private:
    World* world_ = nullptr;
    ObjectHandle handle_{};
};

// A reference to a component of type T on a scene object; gone with its object.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* c);
    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return c_ == nullptr; }
    const ObjectRef& object_ref() const { return obj_; }

private:
    ObjectRef obj_;
    T* c_ = nullptr;
};

// Something that can be cloned: a template of the scene file, or a live scene object.
class Prefab {
public:
    Prefab() = default;
    explicit Prefab(std::shared_ptr<const TemplateData> t) : template_(std::move(t)) {}
    explicit Prefab(ObjectRef o) : object_(o) {}
    bool empty() const { return !template_ && object_.empty(); }
    explicit operator bool() const { return !empty(); }
    const std::shared_ptr<const TemplateData>& template_data() const { return template_; }
    const ObjectRef& object() const { return object_; }
    std::string name() const;

private:
    std::shared_ptr<const TemplateData> template_;
    ObjectRef object_;
};

}  // namespace kedai
