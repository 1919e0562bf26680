/** @file font_resolve.cpp Face names to font files: style words, private files, fontconfig. */
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "font_internal.h"

namespace plat::fonts_detail {

namespace {

// Compares without regard to case. The casts to unsigned char are needed because std::tolower is
// undefined for negative values, which bytes from 0x80 up become where char is signed.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A face name split into the family and the style its trailing words ask for. Programs name
// "Times New Roman Bold" where the system's family is "Times New Roman" in weight bold; handing
// the whole name to fontconfig would find no such family and fall back to an unrelated one.
struct parsed_face {
    std::string family;
    bool bold = false;
    bool italic = false;
};

// Takes style words off the end until a word is not one. "Times New Roman Bold Italic" loses
// "Italic", then "Bold", and stops at "Roman", leaving the family "Times New Roman" with both
// styles set. Words can add a style to those in the flags but not remove one: "regular" is dropped
// without clearing bold.
parsed_face parse_face(std::string_view name, uint32_t flags) {
    parsed_face p;
    p.bold = (flags & FONT_BOLD) != 0;
    p.italic = (flags & FONT_ITALIC) != 0;
    name = trim(name);
    for (;;) {
        const size_t space = name.find_last_of(" \t");
        // A single remaining word is kept as the family even if it is a style word, so a face
        // named just "Bold" does not end up with an empty name.
        if (space == std::string_view::npos) break;
        const std::string_view word = name.substr(space + 1);
        if (same_name(word, "bold")) p.bold = true;
        else if (same_name(word, "italic") || same_name(word, "oblique")) p.italic = true;
        else if (!same_name(word, "regular") && !same_name(word, "normal")) break;
        // Trimming again removes repeated blanks; a blank left at the end would make the next word
        // empty and stop the loop early.
        name = trim(name.substr(0, space));
    }
    p.family = std::string(name);
    return p;
}

// Files added by the program for itself; searched before the installed fonts.
struct private_file {
    std::string path;
    std::string family;
    bool bold = false;
    bool italic = false;
    // How many add_font_file calls for this path are still to be matched by remove_font_file.
    int count = 0;
};
// The list has no lock of its own; it is read and changed under the service lock.
std::vector<private_file>& private_files() {
    static std::vector<private_file> files;
    return files;
}

// Picks the file of the wanted family whose style fits best. Weight counts 2 and slant 1, so when
// bold italic is wanted, a bold file (2) beats an italic one (1) and the slant is then
// synthesized. On equal scores the file added first stays, because only a higher score replaces
// it.
bool resolve_private(const parsed_face& want, font_match* out) {
    const private_file* best = nullptr;
    int best_score = -1;
    for (const private_file& f : private_files()) {
        if (!same_name(f.family, want.family)) continue;
        const int score = (f.bold == want.bold) * 2 + (f.italic == want.italic);
        if (score > best_score) {
            best = &f;
            best_score = score;
        }
    }
    if (!best) return false;
    out->file = best->path;
    // add_font_file reads the family and style from face 0 of the file, so that is the face to
    // open.
    out->face_index = 0;
    out->family = best->family;
    out->bold = best->bold;
    out->italic = best->italic;
    // Synthesis can only add a style. If a regular face is wanted and the family has just a bold
    // file, the bold file is used as it is.
    out->synthetic_bold = want.bold && !best->bold;
    out->synthetic_italic = want.italic && !best->italic;
    out->private_file = true;
    return true;
}

// The families fontconfig was told to treat as this face: the name itself and its strongly
// bound aliases (the metric-compatible substitutes). The weak ones after them are generic
// fallbacks, which would give any face name some unrelated font.
std::vector<std::string> strong_families(FcPattern* pattern) {
    std::vector<std::string> names;
    FcPatternIter it;
    FcPatternIterStart(pattern, &it);
    if (!FcPatternIterIsValid(pattern, &it)) return names;
    if (!FcPatternFindIter(pattern, &it, FC_FAMILY)) return names;
    const int n = FcPatternIterValueCount(pattern, &it);
    for (int i = 0; i < n; ++i) {
        FcValue v;
        FcValueBinding binding;
        if (FcPatternIterGetValue(pattern, &it, i, &v, &binding) != FcResultMatch) continue;
        // The names are copied because the strings belong to the pattern, which the caller
        // destroys.
        if (v.type == FcTypeString && binding != FcValueBindingWeak)
            names.emplace_back(reinterpret_cast<const char*>(v.u.s));
    }
    return names;
}

// Asks fontconfig for the best match, then accepts it only if its family is among the names
// strongly bound to the wanted one. The check is needed because fontconfig answers an unknown name
// with some fallback font instead of failing.
bool resolve_installed(const parsed_face& want, font_match* out) {
    if (want.family.empty()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(want.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, want.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, want.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch, and the accepted names are read after them,
    // since it is the configuration that adds the aliases to the pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    const std::vector<std::string> accepted = strong_families(pattern);

    bool found = false;
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &res);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        std::string family_found;
        // A font can list several family names, for instance in different languages, so they are
        // tried in turn until one is accepted.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
            const std::string_view f(reinterpret_cast<const char*>(family));
            if (std::any_of(accepted.begin(), accepted.end(), [&](const std::string& a) { return same_name(a, f); })) {
                family_found = std::string(f);
                break;
            }
        }
        if (!family_found.empty() && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // These values stand if the match lacks a property, since the results of the three
            // calls below are not checked.
            int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            // The file name belongs to the match, so it is copied before the pattern is destroyed
            // below.
            out->file = reinterpret_cast<const char*>(file);
            out->face_index = index;
            out->family = family_found;
            // Demibold already counts as bold, so such a face is not thickened a second time when
            // bold is wanted.
            out->bold = weight >= FC_WEIGHT_DEMIBOLD;
            out->italic = slant != FC_SLANT_ROMAN;
            out->synthetic_bold = want.bold && !out->bold;
            out->synthetic_italic = want.italic && !out->italic;
            out->private_file = false;
            found = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

// The library check also starts fontconfig, which resolve_installed relies on. The name is then
// tried in two forms: whole, with the style taken from the flags alone, and split by parse_face.
bool resolve_locked(const char* face, uint32_t flags, font_match* out) {
    if (!face || !out || !library_locked()) return false;
    const parsed_face whole{std::string(trim(face)), (flags & FONT_BOLD) != 0, (flags & FONT_ITALIC) != 0};
    const parsed_face split = parse_face(face, flags);
    // A private file may carry a style word in its family name, so the whole name goes first.
    if (resolve_private(whole, out) || resolve_private(split, out)) return true;
    // Installed fonts are tried in the opposite order, split name first. The whole name follows
    // only if splitting changed the family, which saves repeating the same search.
    return resolve_installed(split, out) || (split.family != whole.family && resolve_installed(whole, out));
}

}  // namespace plat::fonts_detail

namespace plat {

// Takes the service lock, which is not recursive; code already holding it must call resolve_locked
// instead.
bool resolve_font(const char* face, uint32_t flags, font_match* out) {
    std::lock_guard<std::mutex> lock(fonts_detail::service_lock());
    return fonts_detail::resolve_locked(face, flags, out);
}

// Registers a file for resolve_private. Adding the same path again just raises its count; paths
// are compared as plain text, so two spellings of one file make two entries.
bool add_font_file(const char* path) {
    if (!path || !*path) return false;
    std::lock_guard<std::mutex> lock(fonts_detail::service_lock());
    FT_Library lib = fonts_detail::library_locked();
    if (!lib) return false;
    auto& files = fonts_detail::private_files();
    for (auto& f : files)
        if (f.path == path) {
            ++f.count;
            return true;
        }
    FT_Face face = nullptr;
    // The face is opened just to read its names and style, and is closed again before the entry is
    // stored.
    if (FT_New_Face(lib, path, 0, &face) != 0) return false;
    fonts_detail::private_file f;
    f.path = path;
    f.family = face->family_name ? face->family_name : "";
    f.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    f.count = 1;
    // Worked out before FT_Done_Face because it reads the face. A file without a family name could
    // not be found by name, so it is refused.
    const bool usable = FT_IS_SCALABLE(face) && !f.family.empty();
    FT_Done_Face(face);
    if (!usable) return false;
    files.push_back(std::move(f));
    return true;
}

// Undoes one add: after two adds of a path, the first removal leaves it listed with count 1 and
// the second erases it. Fonts already created keep their own open face and stay in the table.
// False means the path was not listed.
bool remove_font_file(const char* path) {
    if (!path) return false;
    std::lock_guard<std::mutex> lock(fonts_detail::service_lock());
    auto& files = fonts_detail::private_files();
    for (auto it = files.begin(); it != files.end(); ++it)
        if (it->path == path) {
            if (--it->count <= 0) files.erase(it);
            return true;
        }
    return false;
}

}  // namespace plat
