#include "example_scenes.h"

#include <cmath>

namespace sw::scenefile {

namespace {

using objects::SceneObject;
using objects::Vector;

// The viewpoint as a session on a 640x480 screen saves it: the factory's, with that screen's
// aspect ratio in a record of its own.
std::unique_ptr<SceneObject> example_viewpoint()
{
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    viewpoint->extra = std::make_shared<objects::ViewpointData>(
        objects::ViewpointData{{0, 0, 0}, 10.0f, 0.46365f, 640.0f / 480.0f});
    return viewpoint;
}

// Local z along world z and local y along world y: the local x-y plane faces the eye.
void face_the_eye(SceneObject& obj)
{
    obj.direction = {0, 0, 1};
    obj.up = {0, 1, 0};
    obj.right = {1, 0, 0};
}

// As face_the_eye, then turned 30 degrees about world x so that local z leans towards world y.
void tip_back(SceneObject& obj)
{
    obj.direction = {0, -0.5f, 0.8660254f};
    obj.up = {0, 0.8660254f, 0.5f};
    obj.right = {1, 0, 0};
}

void add_lights(ExampleScene& scene)
{
    scene.lights.push_front(objects::new_scene_object(objects::OBJ_LIGHT));
    SceneObject* fill = scene.lights.push_front(objects::new_scene_object(objects::OBJ_LIGHT));
    fill->location = {-80, 40, -120};
}

// The scene writer writes each list from its tail. The builders below add every object at the
// head in the reverse of the order its file lists them (the every-kind scene from the cone back
// to the patch); turned round, each list has the file's last record at its head and its first
// at its tail, as loading the file leaves it.
ExampleScene as_loaded(ExampleScene scene)
{
    for (objects::SceneList* list : {&scene.objects, &scene.lights}) {
        objects::SceneList turned;
        while (!list->empty())
            turned.push_front(list->unlink(list->head()));
        *list = std::move(turned);
    }
    return scene;
}

SceneObject* add(ExampleScene& scene, int kind, Vector location, Vector scale, Vector color)
{
    SceneObject* obj = scene.objects.push_front(objects::new_scene_object(kind));
    obj->location = location;
    obj->scale = scale;
    obj->color.red = color.x;
    obj->color.green = color.y;
    obj->color.blue = color.z;
    return obj;
}

void wave_net(objects::BezierData& patch)
{
    const float heights[4][4] = {{0.0f, 0.6f, -0.6f, 0.0f},
                                 {0.4f, 1.0f, -0.2f, 0.4f},
                                 {-0.4f, 0.2f, -1.0f, -0.4f},
                                 {0.0f, 0.6f, -0.6f, 0.0f}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            patch.control_points[4 * i + j] = {-1.5f + j, -1.5f + i, heights[i][j]};
    patch.subdivision_epsilon = 0.05f;
}

// Rings and spokes: filled where the ring band and the spoke band differ.
void sector_pattern(objects::SectorGrid& grid)
{
    for (int r = 0; r < objects::SECTOR_RADIALS; ++r)
        for (int s = 0; s < objects::SECTOR_COUNT; ++s)
            grid.cells[r][s] = static_cast<uint8_t>(((r / 15) + (s / 8)) % 2);
}

} // namespace

ExampleScene every_kind_example()
{
    ExampleScene scene;
    scene.viewpoint = example_viewpoint();
    // Cells of a 4 by 3 grid, left to right and top to bottom; pushed in reverse so that the
    // file lists the kinds in ascending order.
    const float xs[4] = {-4.8f, -1.6f, 1.6f, 4.8f};
    const float ys[3] = {3.2f, 0.0f, -3.2f};
    auto at = [&](int cell, float dx, float dy) { return Vector{xs[cell % 4] + dx, ys[cell / 4] + dy, 0}; };

    add(scene, objects::OBJ_CONE, at(11, 0, -0.55f), {1.1f, 1.1f, 1.1f}, {1, 0.5f, 0});
    SceneObject* grid = add(scene, objects::OBJ_SECTORS, at(10, 0, 0), {1, 1, 1}, {0.6f, 0.6f, 0.6f});
    face_the_eye(*grid);
    grid->sectors().display_type = 1;
    grid->sectors().sector_length = 1.2f;
    sector_pattern(grid->sectors());
    SceneObject* squishy =
        add(scene, objects::OBJ_SQUISHY, at(9, 0, -0.9f), {0.9f, 0.9f, 0.3f}, {0.5f, 1, 0.5f});
    squishy->squishy() = {0.8f, 0.6f, 0.3f};
    SceneObject* polygon = add(scene, objects::OBJ_POLYGON, at(8, 0, 0), {1, 1, 1}, {1, 1, 0});
    face_the_eye(*polygon);
    objects::PolygonData& star = polygon->polygon();
    for (int i = 0; i < 5; ++i) {
        const float angle =
            static_cast<float>(1.5707963 + i * 2.5132741); // every second corner of a pentagon
        star.vertices.push_back({1.2f * std::cos(angle), 1.2f * std::sin(angle), 0});
    }
    star.vertex_count = 5;
    star.closed = 1;
    SceneObject* saddle =
        add(scene, objects::OBJ_HYPERBOLIC_PARABOLOID, at(7, -0.95f, 0), {1.1f, 1.1f, 1.1f}, {0, 1, 1});
    tip_back(*saddle);
    SceneObject* coil = add(scene, objects::OBJ_COIL, at(6, -0.63f, 0), {1, 1, 1}, {1, 0, 1});
    coil->coil() = {0.2f, 0.1f, 0.8f};
    coil->params = objects::SurfaceParams{0, 2, 0, 1, 32, 8};
    SceneObject* torus = add(scene, objects::OBJ_TORUS, at(5, 0, 0), {1.2f, 1.2f, 1.2f}, {1, 0.6f, 0.2f});
    torus->direction = {0, 1, 0}; // the ring, in local y and z, faces the eye
    torus->up = {1, 0, 0};
    torus->right = {0, 0, 1};
    SceneObject* plane = add(scene, objects::OBJ_PLANE, at(4, 0, 0), {1.1f, 1.1f, 1.1f}, {0.4f, 0.4f, 1});
    face_the_eye(*plane);
    add(scene, objects::OBJ_PARABOLOID, at(3, 0, -0.6f), {1.1f, 1.2f, 1.2f}, {0, 1, 0});
    add(scene, objects::OBJ_HYPERBOLOID, at(2, 0, 0), {0.75f, 0.75f, 0.75f}, {0, 0.5f, 1});
    add(scene, objects::OBJ_ELLIPSOID, at(1, 0, 0), {1.1f, 0.8f, 1.1f}, {1, 0, 0});
    SceneObject* patch = add(scene, objects::OBJ_BEZIER, at(0, 0, 0), {0.6f, 0.6f, 0.6f}, {1, 1, 1});
    face_the_eye(*patch);
    add_lights(scene);
    return as_loaded(std::move(scene));
}

ExampleScene torus_coil_example()
{
    ExampleScene scene;
    scene.viewpoint = example_viewpoint();
    SceneObject* coil = add(scene, objects::OBJ_COIL, {0.5f, 0, 0}, {1, 1, 1}, {1, 0, 1});
    coil->coil() = {0.3f, 0.4f, 1.5f};
    coil->params = objects::SurfaceParams{0, 2, 0, 1, 48, 10};
    SceneObject* torus = add(scene, objects::OBJ_TORUS, {-3.5f, 0, 0}, {2, 2, 2}, {1, 0.6f, 0.2f});
    torus->torus() = {0.35f, 0.8f};
    torus->params = objects::SurfaceParams{0, 1, 0, 1, 24, 12};
    torus->direction = {0, 0.8660254f, 0.5f}; // the ring tipped back by 30 degrees
    torus->up = {1, 0, 0};
    torus->right = {0, 0.5f, -0.8660254f};
    add_lights(scene);
    return as_loaded(std::move(scene));
}

ExampleScene bezier_example()
{
    ExampleScene scene;
    scene.viewpoint = example_viewpoint();
    SceneObject* patch = add(scene, objects::OBJ_BEZIER, {0, 0, 0}, {2, 2, 2}, {0.8f, 0.8f, 1});
    auto net = std::make_shared<objects::BezierData>();
    wave_net(*net);
    patch->extra = net;
    patch->params->u_steps = 5;
    patch->params->v_steps = 5;
    tip_back(*patch);
    add_lights(scene);
    return as_loaded(std::move(scene));
}

ExampleScene sectors_example()
{
    ExampleScene scene;
    scene.viewpoint = example_viewpoint();
    SceneObject* grid = add(scene, objects::OBJ_SECTORS, {0, 0, 0}, {1, 1, 1}, {0.6f, 0.8f, 1});
    face_the_eye(*grid);
    grid->sectors().display_type = 1;
    grid->sectors().sector_length = 4.5f;
    grid->params = objects::SurfaceParams{0, 1, 0, 1, 32, 90};
    sector_pattern(grid->sectors());
    add_lights(scene);
    return as_loaded(std::move(scene));
}

} // namespace sw::scenefile
