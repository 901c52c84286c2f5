/*
 * Keeps the scene's undo and redo history as whole copies of the scene. capture copies the
 * viewpoint, both lists, the current object's index, the view and the name into a SceneState, and
 * reuses unchanged object copies from the newest undo step. record compares that state with the
 * live scene after a command and pushes it as a step only when something differs. undo and redo
 * capture the scene as it is, push it onto the other stack and restore a stored state, carrying a
 * revision number with each step that unsaved compares with the one last marked saved.
 */
#include "shell/scene_history.h"

#include "scenefile/overloaded.h"
#include "shell/program_state.h"

#include <bit>
#include <cstring>
#include <vector>

namespace sw::shell {

using objects::SceneObject;

// One object as a state holds it, with the live object it was taken from. The copy's shared
// records are the live ones; their values are kept in SceneState::shared.
struct KeptObject {
    // Holds the address a copy came from, so keep_list reuses a copy only for the same live object
    // and not for an object that is merely equal to it.
    const SceneObject* taken_from = nullptr; // compared, never followed
    std::shared_ptr<const SceneObject> copy;
};

// Each shared record a state's objects point at, paired with its values at capture time;
// shared_unchanged compares the pair and restore writes the values back into the record.
struct SharedValues {
    std::vector<std::pair<std::shared_ptr<objects::ViewpointData>, objects::ViewpointData>> viewpoints;
    std::vector<std::pair<std::shared_ptr<objects::BezierData>, objects::BezierData>> nets;
};

struct SceneState {
    std::unique_ptr<SceneObject> viewpoint;
    std::vector<KeptObject> objects; // from the head of the list
    std::vector<KeptObject> lights;
    int current = -1; // index into objects; -1 when there is no current object
    SharedValues shared;
    view::ViewState view;
    std::string scene_name;
};

namespace {

using scenefile::Overloaded;

// Bit for bit, so that a value that prints alike but differs counts as a change.
bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
// Through same(float), +0 and -0 differ and a NaN matches a NaN of the same bits, so an untouched
// NaN field does not count as a change.
bool same(const view::Vector& a, const view::Vector& b)
{
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}
bool same(const objects::Color& a, const objects::Color& b)
{
    return same(a.red, b.red) && same(a.green, b.green) && same(a.blue, b.blue) && same(a.alpha, b.alpha) &&
           same(a.phong, b.phong);
}
bool same(const objects::SurfaceParams& a, const objects::SurfaceParams& b)
{
    return same(a.u_min, b.u_min) && same(a.u_max, b.u_max) && same(a.v_min, b.v_min) &&
           same(a.v_max, b.v_max) && a.u_steps == b.u_steps && a.v_steps == b.v_steps;
}
bool same(const objects::ViewpointData& a, const objects::ViewpointData& b)
{
    return same(a.look_at, b.look_at) && same(a.dist, b.dist) && same(a.field_of_view, b.field_of_view) &&
           same(a.aspect_ratio, b.aspect_ratio);
}
bool same(const objects::BezierData& a, const objects::BezierData& b)
{
    for (size_t i = 0; i < a.control_points.size(); ++i)
        if (!same(a.control_points[i], b.control_points[i]))
            return false;
    return same(a.subdivision_epsilon, b.subdivision_epsilon);
}

// The extra records: the same shared record, or equal values of an own one.
bool same_extra(const objects::ExtraRecord& a, const objects::ExtraRecord& b)
{
    if (a.index() != b.index())
        return false;
    return std::visit(Overloaded{
                          [](const std::monostate&) { return true; },
                          [&](const std::shared_ptr<objects::ViewpointData>& p) {
                              // Shared records compare by identity only; whether their values
                              // moved is checked once per state by shared_unchanged.
                              return p == std::get<std::shared_ptr<objects::ViewpointData>>(b);
                          },
                          [&](const std::shared_ptr<objects::BezierData>& p) {
                              return p == std::get<std::shared_ptr<objects::BezierData>>(b);
                          },
                          [&](const objects::TorusData& t) {
                              const auto& o = std::get<objects::TorusData>(b);
                              return same(t.a, o.a) && same(t.k, o.k);
                          },
                          [&](const objects::CoilData& c) {
                              const auto& o = std::get<objects::CoilData>(b);
                              return same(c.a, o.a) && same(c.c, o.c) && same(c.k, o.k);
                          },
                          [&](const objects::SquishyData& s) {
                              const auto& o = std::get<objects::SquishyData>(b);
                              return same(s.a, o.a) && same(s.b, o.b) && same(s.c, o.c);
                          },
                          [&](const objects::PolygonData& p) {
                              const auto& o = std::get<objects::PolygonData>(b);
                              if (p.vertex_count != o.vertex_count || p.closed != o.closed ||
                                  p.vertices.size() != o.vertices.size())
                                  return false;
                              for (size_t i = 0; i < p.vertices.size(); ++i)
                                  if (!same(p.vertices[i], o.vertices[i]))
                                      return false;
                              return true;
                          },
                          [&](const std::unique_ptr<objects::SectorGrid>& g) {
                              const auto& o = std::get<std::unique_ptr<objects::SectorGrid>>(b);
                              if (!g || !o)
                                  return !g && !o;
                              return same(g->sector_length, o->sector_length) &&
                                     g->display_type == o->display_type &&
                                     std::memcmp(g->cells, o->cells, sizeof g->cells) == 0;
                          },
                      },
                      a);
}

bool same_object(const SceneObject& a, const SceneObject& b)
{
    // Every field that copy_into copies is compared here except the list link, so order in the
    // list is judged by same_list instead.
    if (a.ops != b.ops || a.kind != b.kind || !same(a.color, b.color) || !same(a.location, b.location) ||
        !same(a.direction, b.direction) || !same(a.up, b.up) || !same(a.right, b.right) ||
        !same(a.scale, b.scale))
        return false;
    if (a.params.has_value() != b.params.has_value() || (a.params && !same(*a.params, *b.params)))
        return false;
    return same_extra(a.extra, b.extra);
}

// Every value but the list link; shared records stay shared, own ones are copied.
void copy_into(SceneObject& to, const SceneObject& from)
{
    to.ops = from.ops;
    to.kind = from.kind;
    to.color = from.color;
    to.location = from.location;
    to.direction = from.direction;
    to.up = from.up;
    to.right = from.right;
    to.scale = from.scale;
    to.params = from.params;
    // A grid is owned through unique_ptr and is copied deeply; every other alternative is copied
    // by value, which for the shared_ptr ones leaves the copy pointing at the same record.
    to.extra = std::visit(Overloaded{
                              [](const std::monostate&) -> objects::ExtraRecord { return std::monostate{}; },
                              [](const std::unique_ptr<objects::SectorGrid>& g) -> objects::ExtraRecord {
                                  return g ? std::make_unique<objects::SectorGrid>(*g) : nullptr;
                              },
                              [](const auto& value) -> objects::ExtraRecord { return value; },
                          },
                          from.extra);
}

std::unique_ptr<SceneObject> copy_of(const SceneObject& from)
{
    auto copy = std::make_unique<SceneObject>();
    copy_into(*copy, from);
    return copy;
}

void keep_shared(SharedValues& shared, const objects::ExtraRecord& extra)
{
    // A record is kept once per state however many objects point at it, with its value copied when
    // it is first met; null pointers are not kept.
    if (const auto* p = std::get_if<std::shared_ptr<objects::ViewpointData>>(&extra); p && *p) {
        for (const auto& kept : shared.viewpoints)
            if (kept.first == *p)
                return;
        shared.viewpoints.emplace_back(*p, **p);
    } else if (const auto* q = std::get_if<std::shared_ptr<objects::BezierData>>(&extra); q && *q) {
        for (const auto& kept : shared.nets)
            if (kept.first == *q)
                return;
        shared.nets.emplace_back(*q, **q);
    }
}

bool shared_unchanged(const SharedValues& shared)
{
    for (const auto& [record, values] : shared.viewpoints)
        if (!same(*record, values))
            return false;
    for (const auto& [record, values] : shared.nets)
        if (!same(*record, values))
            return false;
    return true;
}

// Keeps the list, reusing the copies of an earlier state for objects that have not changed
// since, so that a long history of small changes holds each unchanged object once.
void keep_list(const SceneObject* head, const std::vector<KeptObject>* earlier, std::vector<KeptObject>& out,
               SharedValues& shared)
{
    size_t i = 0;
    for (const SceneObject* obj = head; obj; obj = obj->next, ++i) {
        keep_shared(shared, obj->extra);
        std::shared_ptr<const SceneObject> copy;
        if (earlier) {
            // Objects mostly keep their place; look there first, then anywhere.
            const auto matches = [&](const KeptObject& k) {
                return k.taken_from == obj && same_object(*k.copy, *obj);
            };
            // Reuse needs the same source address and bit-equal values: an object moved from place
            // 3 to place 5 without edits is found by the scan, while an edited one gets a fresh
            // copy.
            if (i < earlier->size() && matches((*earlier)[i])) {
                copy = (*earlier)[i].copy;
            } else {
                for (const KeptObject& k : *earlier)
                    if (matches(k)) {
                        copy = k.copy;
                        break;
                    }
            }
        }
        if (!copy)
            copy = copy_of(*obj);
        out.push_back({obj, std::move(copy)});
    }
}

bool same_list(const std::vector<KeptObject>& kept, const SceneObject* head)
{
    size_t i = 0;
    for (const SceneObject* obj = head; obj; obj = obj->next, ++i)
        if (i >= kept.size() || !same_object(*kept[i].copy, *obj))
            return false;
    // A live list longer than the kept one fails inside the loop; a shorter one fails here because
    // i stops short of kept.size().
    return i == kept.size();
}

int index_of(const SceneObject* head, const SceneObject* wanted)
{
    // Gives -1 for a null or absent object, the value SceneState::current uses for no current
    // object.
    int i = 0;
    for (const SceneObject* obj = head; obj; obj = obj->next, ++i)
        if (obj == wanted)
            return i;
    return -1;
}

bool unchanged(const SceneState& state, const App& app)
{
    const ProgramState& s = app.state;
    // The view is not compared, so a command that changes only the view records no step, while one
    // that changes only the current object or the name does.
    return same_object(*state.viewpoint, *s.viewpoint) && same_list(state.objects, s.object_list.head()) &&
           same_list(state.lights, s.light_list.head()) &&
           state.current == index_of(s.object_list.head(), s.current_object) &&
           shared_unchanged(state.shared) && state.scene_name == app.scene_name;
}

objects::SceneList rebuild(const std::vector<KeptObject>& kept)
{
    objects::SceneList list;
    // Walking backwards and pushing each copy to the front leaves the list in the kept order; each
    // object is copied again so the live list never shares an object with a state that may be
    // restored later.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        list.push_front(copy_of(*it->copy));
    return list;
}

void restore(App& app, const SceneState& state)
{
    // The values go back into the very records the restored objects point at, so every object
    // sharing a record sees them at once.
    for (const auto& [record, values] : state.shared.viewpoints)
        *record = values;
    for (const auto& [record, values] : state.shared.nets)
        *record = values;
    ProgramState& s = app.state;
    // The live viewpoint object stays in place and only its values are replaced.
    copy_into(*s.viewpoint, *state.viewpoint);
    s.object_list = rebuild(state.objects);
    s.light_list = rebuild(state.lights);
    // The kept index is looked up in the rebuilt list; for -1 or an index past its end nothing
    // matches and the fallback picks the head, which is null for an empty list.
    s.current_object = nullptr;
    int i = 0;
    for (SceneObject* obj = s.object_list.head(); obj; obj = obj->next, ++i)
        if (i == state.current)
            s.current_object = obj;
    // Never left without a current object while there are objects.
    if (!s.current_object)
        s.current_object = s.object_list.head();
    app.view = state.view;
    app.scene_name = state.scene_name;
}

} // namespace

void SceneStateDeleter::operator()(SceneState* state) const { delete state; }

SceneHistory::SceneHistory() = default;
SceneHistory::~SceneHistory() = default;

SceneStatePtr SceneHistory::capture(const App& app)
{
    const ProgramState& s = app.state;
    SceneStatePtr state(new SceneState);
    // The newest undo step is the state whose copies are most likely to still match; with no undo
    // step every object is copied afresh.
    const SceneState* earlier = undo_.empty() ? nullptr : undo_.back().state.get();
    state->viewpoint = copy_of(*s.viewpoint);
    keep_shared(state->shared, s.viewpoint->extra);
    // The factory's records too: they are what a new viewpoint or patch gets from then on.
    keep_shared(state->shared, objects::shared_viewpoint_data());
    keep_shared(state->shared, objects::shared_bezier_data());
    keep_list(s.object_list.head(), earlier ? &earlier->objects : nullptr, state->objects, state->shared);
    keep_list(s.light_list.head(), earlier ? &earlier->lights : nullptr, state->lights, state->shared);
    state->current = index_of(s.object_list.head(), s.current_object);
    state->view = app.view;
    state->scene_name = app.scene_name;
    return state;
}

bool SceneHistory::record(const App& app, SceneStatePtr before, std::string label)
{
    // A null before, as from end_change without a begin_change, or a scene equal to it leaves the
    // stacks and the revision as they were.
    if (!before || unchanged(*before, app))
        return false;
    undo_.push_back({std::move(before), std::move(label), revision_});
    // Pushed first, then trimmed: reaching 257 steps drops the oldest, so at most STEP_LIMIT are
    // kept.
    if (undo_.size() > STEP_LIMIT)
        undo_.pop_front();
    redo_.clear();
    // Each recorded change gets a revision never used before: saved at 0, a change gives 1 and
    // unsaved() is true; undo puts back 0 and unsaved() is false; a new change then gets 2, not 1.
    revision_ = next_revision_++;
    return true;
}

// A second begin_change before end_change replaces the kept start state.
void SceneHistory::begin_change(const App& app) { pending_ = capture(app); }

bool SceneHistory::end_change(const App& app, std::string label)
{
    return record(app, std::move(pending_), std::move(label));
}

std::optional<std::string> SceneHistory::undo(App& app)
{
    if (undo_.empty())
        return std::nullopt;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    // The scene as it is goes to redo with its current revision, so a later redo brings back both
    // the scene and its saved or unsaved standing.
    redo_.push_back({capture(app), step.label, revision_});
    restore(app, *step.state);
    revision_ = step.revision;
    return step.label;
}

std::optional<std::string> SceneHistory::redo(App& app)
{
    if (redo_.empty())
        return std::nullopt;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    // Mirror of undo; the redo stack is not cleared here, so further redo steps stay available.
    undo_.push_back({capture(app), step.label, revision_});
    restore(app, *step.state);
    revision_ = step.revision;
    return step.label;
}

} // namespace sw::shell
