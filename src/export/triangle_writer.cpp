/*
 * Writes every object of the linked list as triangle lines into one TextSink. write_triangle_file
 * walks the list. write_object_triangles walks each object's grid strip by strip and cuts every
 * cell into two triangles. write_triangle_line drops the triangles that degenerate_triangle
 * rejects and formats the rest. finish then reports whether any write failed.
 */
#include "export/triangle_writer.h"

#include "export/surface_grid.h"
#include "export/text_sink.h"

namespace sw::exporter {

using objects::SceneObject;

namespace {

void write_triangle_line(TextSink& out, const GridCorner& a, const GridCorner& b, const GridCorner& c,
                         bool smooth)
{
    if (degenerate_triangle(a.point, b.point, c.point))
        return;
    out.put(smooth ? "n" : "t");
    for (const GridCorner* corner : {&a, &b, &c}) {
        out.triple(corner->point);
        if (smooth)
            out.triple(corner->normal);
    }
    out.put("\n");
}

// Two triangles per cell, A B D and B C D, sharing the edge from B to D.
void write_object_triangles(const SceneObject& obj, TextSink& out, bool smooth)
{
    if (!has_grid(obj))
        return;
    GridWalker grid(obj);
    for (int strip = 0; strip < grid.strips(); ++strip) {
        grid.next_strip();
        for (int j = 0; j < grid.cells(); ++j) {
            const GridCorner& a = grid.left()[j];
            const GridCorner& b = grid.left()[j + 1];
            const GridCorner& c = grid.right()[j + 1];
            const GridCorner& d = grid.right()[j];
            // With A B C D going round the cell, A B D and B C D wind the same way in (u, v):
            // (0,0) (0,1) (1,0), then (0,1) (1,1) (1,0).
            write_triangle_line(out, a, b, d, smooth);
            write_triangle_line(out, b, c, d, smooth);
        }
    }
}

} // namespace

bool write_triangle_file(std::FILE* file, const SceneObject* objects, TriangleForm form)
{
    TextSink out(file);
    for (const SceneObject* obj = objects; obj; obj = obj->next)
        write_object_triangles(*obj, out, form == TriangleForm::Smooth);
    // Text stays buffered until finish hands it to the stream, so the result also covers failures
    // of earlier writes.
    return out.finish();
}

} // namespace sw::exporter
