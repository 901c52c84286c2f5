/*
 * Translates DKB text into POV-Ray text in two passes. tokenize first splits the whole input into
 * tokens carrying their line numbers and ending in one End token, then a Translator walks those
 * tokens by recursive descent and emits POV-Ray text as each construct is recognised. Any token
 * outside the expected grammar throws Refused, which translate_dkb turns into an empty scene
 * carrying the message, so a partial translation never comes back. The Translator also adds to the
 * triangle counts of the PovScene it is given, and after a refusal those counts stay at whatever
 * the parse had reached.
 */
#include "dkb_to_pov.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace sw::truth {

namespace {

struct Token {
    // The End token's text is "end of file", so a refusal at the end reads "found 'end of file'".
    enum Kind { Word, Number, Open, Close, Text, End } kind;
    std::string text;
    int line;
};

// A separate exception type means translate_dkb catches only refusals, and other exceptions pass
// through.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<Token> tokenize(const std::string& dkb)
{
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    const size_t n = dkb.size();
    while (i < n) {
        const char c = dkb[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '{') { // a comment, to the closing brace
            // A comment ends at the first closing brace, so comments do not nest; newlines inside
            // it are still counted so that later tokens keep their true line numbers.
            const size_t end = dkb.find('}', i);
            if (end == std::string::npos)
                throw Refused("line " + std::to_string(line) + ": comment without its closing brace");
            for (size_t k = i; k < end; ++k)
                line += dkb[k] == '\n';
            i = end + 1;
        } else if (c == '<' || c == '>') {
            tokens.push_back({c == '<' ? Token::Open : Token::Close, std::string(1, c), line});
            ++i;
        } else if (c == '"') {
            // A string has no escapes and ends at the next double quote.
            const size_t end = dkb.find('"', i + 1);
            if (end == std::string::npos)
                throw Refused("line " + std::to_string(line) + ": string without its closing quote");
            tokens.push_back({Token::Text, dkb.substr(i + 1, end - i - 1), line});
            i = end + 1;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = i;
            while (end < n && (std::isalnum(static_cast<unsigned char>(dkb[end])) || dkb[end] == '_'))
                ++end;
            tokens.push_back({Token::Word, dkb.substr(i, end - i), line});
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            // strtod decides how long the number is: in "-1.5e2>" it takes "-1.5e2", six
            // characters. A lone "-" or "." parses nothing and is refused.
            char* end = nullptr;
            std::strtod(dkb.c_str() + i, &end);
            const size_t length = static_cast<size_t>(end - (dkb.c_str() + i));
            if (length == 0)
                throw Refused("line " + std::to_string(line) + ": '" + std::string(1, c) +
                              "' is not a number");
            tokens.push_back({Token::Number, dkb.substr(i, length), line});
            i += length;
        } else {
            throw Refused("line " + std::to_string(line) + ": unexpected character '" + std::string(1, c) +
                          "'");
        }
    }
    // The final End token lets peek and next run past the last real token without reading outside
    // the vector.
    tokens.push_back({Token::End, "end of file", line});
    return tokens;
}

// The text as written is copied into the output unchanged, and the parsed values are used only by
// the smooth-triangle test.
struct Vec {
    std::string text[3];
    double value[3];
    std::string pov() const { return "<" + text[0] + ", " + text[1] + ", " + text[2] + ">"; }
};

constexpr const char* PREVIEW_FINISH = "finish { ambient 0.2 diffuse 0.8 specular 1 roughness 0.05 }";

class Translator {
public:
    Translator(std::vector<Token> tokens, const PovOptions& options, PovScene& scene)
        : tokens_(std::move(tokens)), options_(options), scene_(scene)
    {}

    std::string file()
    {
        // This_Texture is white and takes the preview finish only when preview lighting is on.
        std::string out = "#version 3.7;\n"
                          "global_settings { assumed_gamma 1.0 }\n"
                          "#declare White = rgb 1;\n";
        out += std::string("#declare This_Texture = texture { pigment { rgb 1 } ") +
               (options_.preview_lighting ? PREVIEW_FINISH : "") + " }\n";
        // INCLUDE lines are accepted only before the first construct, and the file names are
        // dropped.
        while (accept_word("INCLUDE")) {
            if (peek().kind != Token::Text)
                refuse("a file name after INCLUDE");
            next();
        }
        while (peek().kind != Token::End) {
            if (accept_word("OBJECT"))
                out += object();
            else if (accept_word("COMPOSITE"))
                out += composite();
            else if (accept_word("VIEW_POINT"))
                out += view_point();
            else
                refuse("OBJECT, COMPOSITE or VIEW_POINT");
        }
        return out;
    }

private:
    const Token& peek() const { return tokens_[at_]; }
    // next returns the current token and advances, but stays put on the last token, End, so
    // reading again at the end keeps returning End.
    const Token& next() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }
    bool accept_word(std::string_view word)
    {
        if (peek().kind == Token::Word && peek().text == word) {
            ++at_;
            return true;
        }
        return false;
    }
    [[noreturn]] void refuse(const std::string& wanted) const
    {
        throw Refused("line " + std::to_string(peek().line) + ": expected " + wanted + ", found '" +
                      peek().text + "' (not a construct the DKB writer emits)");
    }
    void expect_word(std::string_view word)
    {
        if (!accept_word(word))
            refuse(std::string(word));
    }
    std::string number()
    {
        if (peek().kind != Token::Number)
            refuse("a number");
        return next().text;
    }
    Vec vector()
    {
        if (peek().kind != Token::Open)
            refuse("'<'");
        next();
        Vec v;
        for (int k = 0; k < 3; ++k) {
            v.text[k] = number();
            v.value[k] = std::strtod(v.text[k].c_str(), nullptr);
        }
        if (peek().kind != Token::Close)
            refuse("'>'");
        next();
        return v;
    }

    // A shape; null-terminated alternatives are refused.
    std::string shape()
    {
        if (accept_word("QUADRIC")) {
            // The declarators are initialised left to right, so the three vectors are read in file
            // order.
            const Vec a = vector(), b = vector(), c = vector();
            const std::string d = number();
            expect_word("END_QUADRIC");
            return "quadric { " + a.pov() + ", " + b.pov() + ", " + c.pov() + ", " + d + " }\n";
        }
        if (accept_word("QUARTIC")) {
            if (peek().kind != Token::Open)
                refuse("'<'");
            next();
            std::string coefficients;
            // Exactly 35 coefficients are read and joined with ", ", and sturm is added to the
            // output after them.
            for (int k = 0; k < 35; ++k)
                coefficients += (k ? ", " : "") + number();
            if (peek().kind != Token::Close)
                refuse("'>' after 35 coefficients");
            next();
            std::string transforms;
            // Any word before END_QUARTIC goes to transform, which refuses words that are not
            // SCALE, ROTATE or TRANSLATE.
            while (peek().kind == Token::Word && peek().text != "END_QUARTIC")
                transforms += transform();
            expect_word("END_QUARTIC");
            return "quartic { <" + coefficients + "> sturm\n" + transforms + "}\n";
        }
        if (accept_word("PLANE")) {
            const Vec normal = vector();
            const std::string d = number();
            expect_word("END_PLANE");
            return "plane { " + normal.pov() + ", " + d + " }\n";
        }
        if (accept_word("SPHERE")) {
            const Vec centre = vector();
            const std::string radius = number();
            expect_word("END_SPHERE");
            return "sphere { " + centre.pov() + ", " + radius + " }\n";
        }
        if (accept_word("INTERSECTION")) {
            std::string parts;
            // Shapes nest by recursion until END_INTERSECTION; reaching the end of the file inside
            // one is refused as "a shape".
            while (!accept_word("END_INTERSECTION"))
                parts += shape();
            return "intersection {\n" + parts + "}\n";
        }
        if (accept_word("SMOOTH_TRIANGLE")) {
            // The six vectors come in the order p1, n1, p2, n2, p3, n3, the same order
            // corner_normals_on_one_side takes them.
            Vec v[6];
            for (Vec& x : v)
                x = vector();
            expect_word("END_SMOOTH_TRIANGLE");
            // The count goes up before the check, so a refused triangle is still counted;
            // tokens_[at_ - 1] is END_SMOOTH_TRIANGLE, whose line the message reports.
            ++scene_.smooth_triangles;
            if (!corner_normals_on_one_side(v[0].value, v[1].value, v[2].value, v[3].value, v[4].value,
                                            v[5].value))
                throw Refused("line " + std::to_string(tokens_[at_ - 1].line) +
                              ": smooth triangle whose corner normals lie on both sides of its face");
            return "smooth_triangle { " + v[0].pov() + ", " + v[1].pov() + ", " + v[2].pov() + ", " +
                   v[3].pov() + ", " + v[4].pov() + ", " + v[5].pov() + " }\n";
        }
        if (accept_word("TRIANGLE")) {
            Vec v[3];
            for (Vec& x : v)
                x = vector();
            expect_word("END_TRIANGLE");
            ++scene_.flat_triangles;
            return "triangle { " + v[0].pov() + ", " + v[1].pov() + ", " + v[2].pov() + " }\n";
        }
        refuse("a shape");
    }

    std::string transform()
    {
        if (accept_word("SCALE"))
            return "scale " + vector().pov() + "\n";
        if (accept_word("ROTATE"))
            return "rotate " + vector().pov() + "\n";
        if (accept_word("TRANSLATE"))
            return "translate " + vector().pov() + "\n";
        refuse("SCALE, ROTATE or TRANSLATE");
    }

    // Empty phong, ambient or diffuse means the item was not given, so it is left out of the
    // finish.
    struct Texture {
        std::string pigment = "rgb 1";
        std::string phong, ambient, diffuse;
        bool named = false; // This_Texture
    };

    Texture texture()
    {
        Texture t;
        while (!accept_word("END_TEXTURE")) {
            if (accept_word("COLOR")) {
                // A later COLOR replaces an earlier one. COLOR RED 1 GREEN 0 BLUE 0 ALPHA 0.5
                // gives "rgbf <1, 0, 0, 0.5>", with the alpha as the filter value.
                if (accept_word("White")) {
                    t.pigment = "White";
                    continue;
                }
                expect_word("RED");
                const std::string r = number();
                expect_word("GREEN");
                const std::string g = number();
                expect_word("BLUE");
                const std::string b = number();
                t.pigment = "rgb <" + r + ", " + g + ", " + b + ">";
                if (accept_word("ALPHA"))
                    t.pigment = "rgbf <" + r + ", " + g + ", " + b + ", " + number() + ">";
            } else if (accept_word("PHONG")) {
                t.phong = number();
            } else if (accept_word("AMBIENT")) {
                t.ambient = number();
            } else if (accept_word("DIFFUSE")) {
                t.diffuse = number();
            } else if (accept_word("This_Texture")) {
                t.named = true;
            } else {
                refuse("a texture item");
            }
        }
        return t;
    }

    std::string texture_text(const Texture& t, bool light_marker) const
    {
        // A texture that names This_Texture becomes a plain reference, and its other items are
        // dropped.
        if (t.named)
            return "texture { This_Texture }\n";
        std::string finish;
        // Preview lighting replaces the finish except on a light's marker, which keeps its own
        // terms. With preview lighting off, PHONG 1 gives "finish { phong 1 }", and no items at
        // all give "finish { }".
        if (options_.preview_lighting && !light_marker) {
            finish = PREVIEW_FINISH;
        } else {
            finish = "finish {";
            if (!t.phong.empty())
                finish += " phong " + t.phong;
            if (!t.ambient.empty())
                finish += " ambient " + t.ambient;
            if (!t.diffuse.empty())
                finish += " diffuse " + t.diffuse;
            finish += " }";
        }
        return "texture { pigment { " + t.pigment + " } " + finish + " }\n";
    }

    // OBJECT has been read.
    std::string object()
    {
        const std::string body = shape();
        std::string modifiers;
        Texture tex;
        bool has_texture = false;
        bool light = false;
        // After the shape, modifiers may come in any order until END_OBJECT: transforms and bounds
        // are kept in file order, the last TEXTURE wins, and any other word reaches transform,
        // which refuses it.
        while (!accept_word("END_OBJECT")) {
            if (accept_word("BOUNDED_BY")) {
                modifiers += "bounded_by {\n" + shape() + "}\n";
                expect_word("END_BOUND");
            } else if (accept_word("TEXTURE")) {
                tex = texture();
                has_texture = true;
            } else if (accept_word("LIGHT_SOURCE")) {
                expect_word("COLOR");
                expect_word("White");
                light = true;
            } else {
                modifiers += transform();
            }
        }
        // The body, texture and transforms go inside the light_source, so a TRANSLATE moves the
        // light together with its marker; a light never gets no_shadow.
        if (light) {
            // The marker sphere about the light's origin; the light moves with the object.
            return "light_source { <0, 0, 0> color White\nlooks_like { " + body +
                   (has_texture ? texture_text(tex, true) : "") + "}\n" + modifiers + "}\n";
        }
        return "object { " + body + modifiers + (has_texture ? texture_text(tex, false) : "") +
               (options_.preview_lighting ? "no_shadow\n" : "") + "}\n";
    }

    // COMPOSITE has been read: triangle objects, all of This_Texture, then the bound.
    std::string composite()
    {
        std::string triangles;
        std::string bound;
        // Only the last BOUNDED_BY is kept.
        while (!accept_word("END_COMPOSITE")) {
            if (accept_word("BOUNDED_BY")) {
                bound = "bounded_by {\n" + shape() + "}\n";
                expect_word("END_BOUND");
                continue;
            }
            expect_word("OBJECT");
            // The shape is checked before it is parsed, so only triangles can enter the mesh.
            if (peek().kind != Token::Word || (peek().text != "SMOOTH_TRIANGLE" && peek().text != "TRIANGLE"))
                refuse("SMOOTH_TRIANGLE or TRIANGLE in a COMPOSITE");
            triangles += shape();
            expect_word("TEXTURE");
            // texture() reads through END_TEXTURE. The item list must include This_Texture, and
            // any other items are accepted but dropped, since the mesh carries one shared texture.
            if (!texture().named)
                refuse("TEXTURE This_Texture on a triangle of a COMPOSITE");
            expect_word("END_OBJECT");
        }
        // A composite with no triangles produces no output at all, and its bound is dropped with
        // it.
        if (triangles.empty())
            return "";
        return "union {\nmesh {\n" + triangles + "texture { This_Texture }\n}\n" + bound +
               (options_.preview_lighting ? "no_shadow\n" : "") + "}\n";
    }

    // VIEW_POINT has been read.
    std::string view_point()
    {
        // The four vectors must come in exactly this order.
        expect_word("LOCATION");
        const Vec location = vector();
        expect_word("DIRECTION");
        const Vec direction = vector();
        expect_word("UP");
        const Vec up = vector();
        expect_word("RIGHT");
        const Vec right = vector();
        expect_word("END_VIEW_POINT");
        return "camera { perspective location " + location.pov() + " direction " + direction.pov() + " up " +
               up.pov() + " right " + right.pov() + " }\n";
    }

    std::vector<Token> tokens_;
    size_t at_ = 0;
    // Both references must outlive the Translator; in translate_dkb they do.
    const PovOptions& options_;
    PovScene& scene_;
};

} // namespace

bool corner_normals_on_one_side(const double p1[3], const double n1[3], const double p2[3],
                                const double n2[3], const double p3[3], const double n3[3])
{
    // Example: p1 = (1,0,0), p2 = (0,0,0) and p3 = (0,1,0) give F = (0,0,1), length 1. Normals all
    // (0,0,1) give side 1 three times, so the result is true; if one normal is (0,0,-1) the counts
    // are 2 and 1, so the result is false.
    const double e1[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
    const double e2[3] = {p3[0] - p2[0], p3[1] - p2[1], p3[2] - p2[2]};
    const double f[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    const double length = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    // A degenerate face, with collinear or repeated corners, has no side to test and passes.
    if (length == 0.0)
        return true;
    int above = 0, below = 0;
    for (const double* n : {n1, n2, n3}) {
        const double side = (n[0] * f[0] + n[1] * f[1] + n[2] * f[2]) / length;
        // A normal lying within 1e-9 of the face plane counts neither above nor below, so the
        // result is false.
        above += side > 1e-9;
        below += side < -1e-9;
    }
    return above == 3 || below == 3;
}

PovScene translate_dkb(const std::string& dkb, const PovOptions& options)
{
    PovScene scene;
    try {
        // Refusals from tokenize are caught here as well, since tokenize runs inside the try; on a
        // refusal, ok stays false.
        Translator translator(tokenize(dkb), options, scene);
        scene.pov = translator.file();
        scene.ok = true;
    } catch (const Refused& refused) {
        scene.error = refused.what();
        scene.pov.clear();
    }
    return scene;
}

} // namespace sw::truth
