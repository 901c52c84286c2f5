/*
 * Tests the scene-object factory, the kind table, the local-to-world mappings and the owning scene
 * list. The factory tests build objects with new_scene_object and check their defaults, the
 * operation table each one points at, and the kind-specific record held in extra. The kind-table
 * test ties kind_descriptor, kind_for_menu_key and menu_kinds together, so a row added out of kind
 * order, or a menu key that finds the wrong row, fails here. The transform tests trace known
 * vectors through to_world and normal_to_world. The list tests follow ownership as nodes move
 * into, out of and between SceneList objects.
 */
#include "objects/kinds.h"
#include "objects/scene_object.h"
#include "objects/transforms.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sw::objects {
namespace {

// One expected parameter block per surface kind, compared field by field: u_min, u_max, v_min,
// v_max, u_steps, v_steps.
struct ParamsCase {
    ObjectKind kind;
    SurfaceParams params;
};

TEST(Factory, ParameterBlocksByKind)
{
    // The hyperbolic paraboloid is the only kind whose ranges are neither [0, 1] nor [-1, 1]: both
    // of its ranges run from 0.3 to 0.7.
    const ParamsCase cases[] = {
        {OBJ_BEZIER, {0, 1, 0, 1, 3, 3}},      {OBJ_ELLIPSOID, {0, 1, 0, 1, 8, 8}},
        {OBJ_HYPERBOLOID, {0, 1, 0, 1, 8, 8}}, {OBJ_PARABOLOID, {0, 1, 0, 1, 8, 8}},
        {OBJ_PLANE, {-1, 1, -1, 1, 4, 4}},     {OBJ_TORUS, {0, 1, 0, 1, 8, 16}},
        {OBJ_COIL, {0, 1, 0, 1, 16, 8}},       {OBJ_HYPERBOLIC_PARABOLOID, {0.3f, 0.7f, 0.3f, 0.7f, 8, 8}},
        {OBJ_SQUISHY, {0, 1, 0, 1, 16, 16}},   {OBJ_SECTORS, {0, 1, 0, 1, 16, 36}},
        {OBJ_CONE, {0, 1, 0, 1, 8, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto obj = new_scene_object(c.kind);
        ASSERT_TRUE(obj->params.has_value());
        EXPECT_EQ(obj->params->u_min, c.params.u_min);
        EXPECT_EQ(obj->params->u_max, c.params.u_max);
        EXPECT_EQ(obj->params->v_min, c.params.v_min);
        EXPECT_EQ(obj->params->v_max, c.params.v_max);
        EXPECT_EQ(obj->params->u_steps, c.params.u_steps);
        EXPECT_EQ(obj->params->v_steps, c.params.v_steps);
        // Every surface starts with local z along world +y and local y along world +z.
        EXPECT_EQ(obj->direction.y, 1.0f);
        EXPECT_EQ(obj->up.z, 1.0f);
        // right is world +x, so the default frame (right, up, direction) sends local x, y, z to
        // world x, z, y.
        EXPECT_EQ(obj->right.x, 1.0f);
        EXPECT_EQ(obj->location.x, 0.0f);
        EXPECT_EQ(obj->color.red, 1.0f);
        EXPECT_EQ(obj->color.alpha, 0.0f);
        EXPECT_EQ(obj->color.phong, 1.0f);
        EXPECT_EQ(obj->next, nullptr);
        ASSERT_NE(obj->ops, nullptr);
        // The object's table pointer is the address of its kind row's own table, so all objects of
        // a kind share one table and nothing is copied per object.
        EXPECT_EQ(obj->ops, &kind_descriptor(c.kind).ops);
    }
    // The viewpoint, the light and the polygon carry no parameter block, so code that walks a grid
    // must check has_value first.
    for (ObjectKind kind : {OBJ_VIEWPOINT, OBJ_LIGHT, OBJ_POLYGON})
        EXPECT_FALSE(new_scene_object(kind)->params.has_value()) << kind;
}

TEST(Factory, ViewpointAndLight)
{
    auto viewpoint = new_scene_object(OBJ_VIEWPOINT);
    // The viewpoint sits 10 units back on world -z and looks along +z; its dist field matches that
    // 10.
    EXPECT_EQ(viewpoint->location.z, -10.0f);
    EXPECT_EQ(viewpoint->direction.z, 1.0f);
    EXPECT_EQ(viewpoint->up.y, 1.0f);
    const ViewpointData& data = viewpoint->viewpoint_data();
    EXPECT_EQ(data.dist, 10.0f);
    EXPECT_EQ(data.field_of_view, 0.46365f);
    // The viewpoint has rotations and a translation but nothing to draw or tessellate.
    ASSERT_NE(viewpoint->ops, nullptr);
    EXPECT_EQ(viewpoint->ops->draw, nullptr);
    EXPECT_EQ(viewpoint->ops->surface_point, nullptr);
    EXPECT_EQ(viewpoint->ops->surface_normal, nullptr);
    EXPECT_NE(viewpoint->ops->rotate_about_center, nullptr);

    // A light has a table too, with every slot empty: nothing draws, turns or moves it.
    auto light = new_scene_object(OBJ_LIGHT);
    ASSERT_NE(light->ops, nullptr);
    // Each slot is cast to const void* so that function pointers with different signatures fit in
    // one list.
    for (auto slot : {reinterpret_cast<const void*>(light->ops->draw),
                      reinterpret_cast<const void*>(light->ops->surface_point),
                      reinterpret_cast<const void*>(light->ops->rotate_about_origin),
                      reinterpret_cast<const void*>(light->ops->translate),
                      reinterpret_cast<const void*>(light->ops->scale_by)})
        EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(light->location.x, 100.0f);
    EXPECT_EQ(light->location.y, 100.0f);
    EXPECT_EQ(light->location.z, -100.0f);
    // monostate in extra means the light holds no kind-specific record at all.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(light->extra));
}

TEST(Factory, ExtraRecords)
{
    auto torus = new_scene_object(OBJ_TORUS);
    EXPECT_EQ(torus->torus().a, 0.3f);
    EXPECT_EQ(torus->torus().k, 0.7f);
    auto coil = new_scene_object(OBJ_COIL);
    EXPECT_EQ(coil->coil().a, 0.3f);
    EXPECT_EQ(coil->coil().c, 1.0f);
    EXPECT_EQ(coil->coil().k, 1.0f);
    auto squishy = new_scene_object(OBJ_SQUISHY);
    EXPECT_EQ(squishy->squishy().a, 2.0f);
    EXPECT_EQ(squishy->squishy().c, 1.0f);
    auto polygon = new_scene_object(OBJ_POLYGON);
    // A new polygon has a zero count and an empty vertex list; the drawing tests later set the two
    // apart.
    EXPECT_EQ(polygon->polygon().vertex_count, 0);
    EXPECT_TRUE(polygon->polygon().vertices.empty());
    auto sectors = new_scene_object(OBJ_SECTORS);
    EXPECT_EQ(sectors->sectors().sector_length, 0.0f);
    // Sums every cell of the sector grid; a total of 0 shows that every cell starts unset.
    int set = 0;
    for (auto& row : sectors->sectors().cells)
        for (uint8_t cell : row)
            set += cell;
    EXPECT_EQ(set, 0);
}

TEST(Factory, MenuMadeBezierPatchesShareOneNet)
{
    auto a = new_scene_object(OBJ_BEZIER);
    auto b = new_scene_object(OBJ_BEZIER);
    // Both patches return the same BezierData address, so editing the net of one menu-made patch
    // changes every other one; a patch that needs its own net must be given a fresh record in
    // extra, as the wireframe tests do.
    EXPECT_EQ(&a->bezier(), &b->bezier());
    EXPECT_EQ(a->bezier().subdivision_epsilon, 0.1f);
    EXPECT_EQ(a->bezier().control_points[0].x, -1.5f);
    EXPECT_EQ(a->bezier().control_points[6].y, -0.2f);
    EXPECT_EQ(a->bezier().control_points[15].z, 1.5f);
    auto v1 = new_scene_object(OBJ_VIEWPOINT);
    auto v2 = new_scene_object(OBJ_VIEWPOINT);
    // The viewpoint record is shared in the same way.
    EXPECT_EQ(&v1->viewpoint_data(), &v2->viewpoint_data());
}

TEST(Factory, BadKindsAreRefusedToTheCaller)
{
    // new_scene_object accepts an int, so out-of-range values such as 14, -1 or 32767 can reach
    // it; each one is answered with a null pointer instead of an object.
    for (int kind : {14, -1, 32767})
        EXPECT_EQ(new_scene_object(kind), nullptr) << kind;
    EXPECT_FALSE(is_valid_kind(14));
    EXPECT_FALSE(is_valid_kind(-1));
    // The valid kinds are 0 through 13.
    EXPECT_TRUE(is_valid_kind(0));
    EXPECT_TRUE(is_valid_kind(13));
}

TEST(KindTable, RowsAreInKindOrderAndTheMenuOffersEveryMenuKind)
{
    for (const KindDescriptor& row : kind_table()) {
        SCOPED_TRACE(row.name);
        // Looking a row up by its own kind must return that same row, which holds only while the
        // table is stored in kind order.
        EXPECT_EQ(&kind_descriptor(row.kind), &row);
        // A kind with a grid has both surface slots and a parameter block to walk.
        if (row.has_grid) {
            EXPECT_NE(row.ops.surface_point, nullptr);
            EXPECT_NE(row.ops.surface_normal, nullptr);
            EXPECT_TRUE(row.params.has_value());
        }
        if (row.menu_key != '\0') {
            EXPECT_EQ(kind_for_menu_key(row.menu_key), &row);
            // Menu keys match in either case: the stored key and its lowercase form find the same
            // row.
            EXPECT_EQ(kind_for_menu_key(static_cast<char>(std::tolower(row.menu_key))), &row);
        }
    }
    // The 14 valid kinds, less the viewpoint and the sector grid, leave 12 menu kinds.
    EXPECT_EQ(menu_kinds().size(), 12u); // every kind but the viewpoint and the sector grid
    // None of these keys may find a row; this includes the null character, which marks a row that
    // has no key.
    for (char unknown : {'\0', 'a', 'x', '?', 'S'})
        EXPECT_EQ(kind_for_menu_key(unknown), nullptr) << unknown;
}

TEST(ToWorld, MapsThroughTheFrame)
{
    auto obj = new_scene_object(OBJ_ELLIPSOID);
    Vector p{1, 2, 3};
    // Input and output are the same vector here, so to_world has to read all of p before it writes
    // any part of it.
    to_world(*obj, p, p); // may map in place
    EXPECT_EQ(p.x, 1.0f);
    // With the default frame, (1, 2, 3) comes out as (1, 3, 2): local y goes to world z and local
    // z goes to world y.
    EXPECT_EQ(p.y, 3.0f);
    EXPECT_EQ(p.z, 2.0f);

    obj->location = {10, 20, 30};
    obj->scale = {2, 3, 4};
    Vector q;
    // The world point is the location plus each local coordinate times its scale along its frame
    // axis: x = 10 + 1 * 2, y = 20 + 1 * 4, z = 30 + 1 * 3.
    to_world(*obj, {1, 1, 1}, q);
    EXPECT_EQ(q.x, 12.0f); // right * 2
    EXPECT_EQ(q.y, 24.0f); // direction * 4
    EXPECT_EQ(q.z, 33.0f); // up * 3
}

TEST(NormalToWorld, StaysPerpendicularUnderUnequalScale)
{
    // A sphere stretched along local x: the world normal must stay perpendicular to the world
    // tangent plane, which multiplying by the scale would break.
    auto obj = new_scene_object(OBJ_ELLIPSOID);
    obj->scale = {3, 1, 0.5f};
    // Samples about seventeen angles round a circle. n lies on the unit sphere, so it is also the
    // sphere's normal at that point. t1 and t2 are both perpendicular to n; for t2, n dot t2 =
    // 0.48 sin a - 0.48 sin a = 0.
    for (float a = 0.1f; a < 6.2f; a += 0.37f) {
        const Vector n{std::cos(a), std::sin(a) * 0.6f, std::sin(a) * 0.8f};   // unit sphere point
        const Vector t1{-std::sin(a), std::cos(a) * 0.6f, std::cos(a) * 0.8f}; // tangent
        const Vector t2{0, 0.8f, -0.6f};                                       // tangent
        Vector wn, w0, w1, w2;
        normal_to_world(*obj, n, wn);
        // The image of the local origin is subtracted from each tangent's image, so the location,
        // which moves points but not directions, drops out.
        to_world(*obj, {0, 0, 0}, w0);
        to_world(*obj, t1, w1);
        to_world(*obj, t2, w2);
        EXPECT_NEAR(view::dot(wn, w1 - w0), 0.0f, 1e-5f);
        EXPECT_NEAR(view::dot(wn, w2 - w0), 0.0f, 1e-5f);
    }
}

TEST(NormalToWorld, ZeroScaleGivesTheFlattenedAxisWithoutDividing)
{
    auto obj = new_scene_object(OBJ_ELLIPSOID);
    obj->scale = {1, 1, 0};
    Vector n{0.6f, 0.0f, 0.8f};
    // Maps in place. With zero scale along local z, the result keeps only the direction axis.
    normal_to_world(*obj, n, n);
    // Flattened along local z: every normal with a z part points along direction (world +y).
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_GT(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
}

TEST(SceneList, PushUnlinkSplice)
{
    SceneList list;
    // push_front hands ownership to the list and returns a plain pointer that stays valid while
    // the node is in the list. New nodes go at the head, so the order here is c, b, a.
    SceneObject* a = list.push_front(new_scene_object(OBJ_PLANE));
    SceneObject* b = list.push_front(new_scene_object(OBJ_TORUS));
    SceneObject* c = list.push_front(new_scene_object(OBJ_CONE));
    EXPECT_EQ(list.head(), c);
    EXPECT_EQ(c->next, b);
    EXPECT_EQ(list.size(), 3);

    // unlink gives back ownership of the node and links its neighbours to each other, so c now
    // points at a.
    auto taken = list.unlink(b);
    ASSERT_EQ(taken.get(), b);
    EXPECT_EQ(c->next, a);
    // A pointer that is not in the list gives a null result.
    EXPECT_EQ(list.unlink(b), nullptr); // no longer a member

    SceneList other;
    SceneObject* d = other.push_front(new_scene_object(OBJ_COIL));
    // splice_front moves every node of other ahead of this list's old head and leaves other empty;
    // the size becomes 2 + 1.
    list.splice_front(other);
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(list.head(), d);
    EXPECT_EQ(d->next, c);
    EXPECT_EQ(list.size(), 3);
}

TEST(SceneList, ReleasesAVeryLongListWithoutRecursion)
{
    SceneList list;
    // 200000 nodes are linked through next. Releasing them with one nested call per node could
    // exhaust the stack on a list this long, so clear has to walk the list in a loop.
    for (int i = 0; i < 200000; ++i)
        list.push_front(new_scene_object(OBJ_ELLIPSOID));
    EXPECT_EQ(list.size(), 200000);
    list.clear();
    EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace sw::objects
