#include "objects/bezier_pieces.h"

#include <algorithm>

namespace sw::objects {

namespace {

struct Walk {
    const SceneObject& obj;
    const std::function<void(const BezierPiece&)>& visit;
    int u_limit; // depth limit of the row splits (each halves v)
    int v_limit; // depth limit of the column splits (each halves u)

    // The piece's net split at its middle v: the rows' low halves, then the high ones.
    static void split_v(const BezierPiece& piece, BezierPiece& low, BezierPiece& high)
    {
        split_rows(piece.net, low.net, high.net);
        const float middle = (piece.v0 + piece.v1) / 2.0f;
        low.u0 = high.u0 = piece.u0;
        low.u1 = high.u1 = piece.u1;
        low.v0 = piece.v0;
        low.v1 = high.v0 = middle;
        high.v1 = piece.v1;
    }

    // At its middle u: the columns' high halves, then the low ones.
    static void split_u(const BezierPiece& piece, BezierPiece& high, BezierPiece& low)
    {
        split_columns(piece.net, high.net, low.net);
        const float middle = (piece.u0 + piece.u1) / 2.0f;
        low.v0 = high.v0 = piece.v0;
        low.v1 = high.v1 = piece.v1;
        low.u0 = piece.u0;
        low.u1 = high.u0 = middle;
        high.u1 = piece.u1;
    }

    void handle(const BezierPiece& piece, int depth) const
    {
        if (patch_is_flat(obj, piece.net))
            visit(piece);
        else
            subdivide(piece, depth + 1);
    }

    void subdivide(const BezierPiece& piece, int depth) const
    {
        const bool u_done = depth >= u_limit;
        const bool v_done = depth >= v_limit;
        if (u_done && v_done) {
            visit(piece);
            return;
        }
        BezierPiece a, b, c, d;
        if (u_done) {
            split_u(piece, a, b);
            handle(a, depth);
            handle(b, depth);
        } else if (v_done) {
            split_v(piece, a, b);
            handle(a, depth);
            handle(b, depth);
        } else {
            BezierPiece low_v, high_v;
            split_v(piece, low_v, high_v);
            split_u(low_v, a, c);
            split_u(high_v, b, d);
            handle(a, depth);
            handle(c, depth);
            handle(b, depth);
            handle(d, depth);
        }
    }
};

} // namespace

void for_each_bezier_piece(const SceneObject& obj, const std::function<void(const BezierPiece&)>& visit)
{
    if (!obj.params)
        return;
    const Walk walk{obj, visit, std::min<int>(obj.params->u_steps, MAX_BEZIER_DEPTH),
                    std::min<int>(obj.params->v_steps, MAX_BEZIER_DEPTH)};
    BezierPiece whole;
    whole.net = obj.bezier().control_points;
    walk.subdivide(whole, 0);
}

} // namespace sw::objects
