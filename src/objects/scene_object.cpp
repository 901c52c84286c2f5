/*
 * Provides the factory's shared default records, the maps from an object's local frame to world
 * coordinates for points and normals, and the owning linked list of scene objects. The shared
 * records are function-local statics created on first use and handed out as shared_ptr copies, so
 * every caller sees the same instance. SceneList owns its nodes through raw next pointers:
 * push_front takes ownership from a unique_ptr and unlink hands it back in one.
 */
#include "objects/scene_object.h"

#include <cmath>

namespace sw::objects {

const std::array<Vector, 16>& default_bezier_net()
{
    // Built once on first call and returned by reference, so every Bezier record starts from the
    // same 16 points, entry 4*i + j.
    static const std::array<Vector, 16> net = {{
        {-1.5f, -1.0f, -1.5f},
        {-0.5f, -1.5f, -1.5f},
        {0.5f, 1.5f, -1.5f},
        {1.5f, 1.0f, -1.5f},
        {-1.5f, 0.5f, -0.5f},
        {-0.5f, 0.2f, -0.5f},
        {0.5f, -0.2f, -0.5f},
        {1.5f, -0.5f, -0.5f},
        {-1.5f, 0.5f, 0.5f},
        {-0.5f, 0.2f, 0.5f},
        {0.5f, -0.2f, 0.5f},
        {1.5f, -0.5f, 0.5f},
        {-1.5f, -1.0f, 1.5f},
        {-0.5f, -1.5f, 1.5f},
        {0.5f, 1.5f, 1.5f},
        {1.5f, 1.0f, 1.5f},
    }};
    return net;
}

std::shared_ptr<ViewpointData> shared_viewpoint_data()
{
    static const auto shared = std::make_shared<ViewpointData>();
    return shared;
}

std::shared_ptr<BezierData> shared_bezier_data()
{
    // The default net is copied into the single shared record, so edits to that record never
    // change default_bezier_net.
    static const auto shared = std::make_shared<BezierData>(BezierData{default_bezier_net(), 0.1f});
    return shared;
}

// Example: location (1, 0, 0), scale (2, 1, 1), right (1, 0, 0) and p (1, 0, 0) give sx = 2 and w
// = (3, 0, 0). The additions follow the order direction, up, right, and changing it can shift
// float results in the last bits.
void to_world(const SceneObject& obj, const Vector& p, Vector& out)
{
    const float sx = obj.scale.x * p.x;
    const float sy = obj.scale.y * p.y;
    const float sz = obj.scale.z * p.z;
    // All three scaled coordinates are read before out is written, which is why out may be the
    // same vector as p.
    Vector w = obj.location;
    w.x = w.x + sz * obj.direction.x;
    w.y = w.y + sz * obj.direction.y;
    w.z = w.z + sz * obj.direction.z;
    w.x = w.x + sy * obj.up.x;
    w.y = w.y + sy * obj.up.y;
    w.z = w.z + sy * obj.up.z;
    w.x = w.x + sx * obj.right.x;
    w.y = w.y + sx * obj.right.y;
    w.z = w.z + sx * obj.right.z;
    out = w;
}

void normal_to_world(const SceneObject& obj, const Vector& n, Vector& out)
{
    // Normals transform with the inverse transpose of the frame map: each axis term is divided
    // by its scale. A zero scale flattens the object along that axis, where the normal is that
    // axis alone; multiplying every term by the other two scales gives exactly that limit without
    // dividing by zero.
    float kx, ky, kz;
    // Example: scale (2, 1, 1) and n (1, 0, 0) give kx = 0.5. With scale (0, 1, 1) the other
    // branch gives kx = 1 and ky = kz = 0, so only the right axis survives.
    if (obj.scale.x != 0.0f && obj.scale.y != 0.0f && obj.scale.z != 0.0f) {
        kx = n.x / obj.scale.x;
        ky = n.y / obj.scale.y;
        kz = n.z / obj.scale.z;
    } else {
        kx = n.x * obj.scale.y * obj.scale.z;
        ky = n.y * obj.scale.x * obj.scale.z;
        kz = n.z * obj.scale.x * obj.scale.y;
    }
    Vector w{kz * obj.direction.x, kz * obj.direction.y, kz * obj.direction.z};
    w.x = w.x + ky * obj.up.x;
    w.y = w.y + ky * obj.up.y;
    w.z = w.z + ky * obj.up.z;
    w.x = w.x + kx * obj.right.x;
    w.y = w.y + kx * obj.right.y;
    w.z = w.z + kx * obj.right.z;
    out = w;
}

// other is left empty, so its destructor frees nothing that this list now owns.
SceneList::SceneList(SceneList&& other) noexcept : head_(other.head_) { other.head_ = nullptr; }

SceneList& SceneList::operator=(SceneList&& other) noexcept
{
    // Without this guard a self-move would clear the list and then copy the now-null head, losing
    // every member.
    if (this != &other) {
        clear();
        head_ = other.head_;
        other.head_ = nullptr;
    }
    return *this;
}

SceneList::~SceneList() { clear(); }

void SceneList::clear()
{
    // Iterates instead of recursing and reads next before deleting the node it hangs from.
    while (head_) {
        SceneObject* next = head_->next;
        delete head_;
        head_ = next;
    }
}

SceneObject* SceneList::push_front(std::unique_ptr<SceneObject> obj)
{
    // Takes ownership. obj must be non-null and must not belong to another list, because its next
    // is overwritten.
    SceneObject* raw = obj.release();
    raw->next = head_;
    head_ = raw;
    return raw;
}

std::unique_ptr<SceneObject> SceneList::unlink(SceneObject* obj)
{
    if (!obj || !head_)
        return nullptr;
    if (head_ == obj) {
        head_ = obj->next;
        obj->next = nullptr;
        return std::unique_ptr<SceneObject>(obj);
    }
    // The list is singly linked, so the predecessor is found by walking from the head, which costs
    // time proportional to the list's length.
    for (SceneObject* p = head_; p->next; p = p->next) {
        if (p->next == obj) {
            p->next = obj->next;
            obj->next = nullptr;
            return std::unique_ptr<SceneObject>(obj);
        }
    }
    // Not a member: the list is unchanged and the caller keeps the object as it was.
    return nullptr;
}

void SceneList::splice_front(SceneList& other)
{
    if (!other.head_)
        return;
    // Walks to the tail of other, then joins it to this head. Example: this A, B and other X, Y
    // give X, Y, A, B, with other left empty.
    SceneObject* tail = other.head_;
    while (tail->next)
        tail = tail->next;
    tail->next = head_;
    head_ = other.head_;
    other.head_ = nullptr;
}

// Counted by walking the list every time, because no length is stored.
int SceneList::size() const
{
    int n = 0;
    for (const SceneObject* p = head_; p; p = p->next)
        ++n;
    return n;
}

} // namespace sw::objects
