/** @file riff_tree.h A RIFF file as a tree of chunks that tests change and write out again. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace film_test {

struct riff_node {
    std::string id;    ///< four characters
    std::string type;  ///< lists and forms: their type; else empty
    std::string data;  ///< plain chunks
    std::vector<riff_node> children;
    int64_t size_claim = -1;  ///< >= 0: the size field written instead of the true size

    bool is_list() const { return id == "RIFF" || id == "LIST"; }
    /// The first descendant with this id (and list type, when given); null when none.
    riff_node* find(const std::string& want, const std::string& want_type = "") {
        for (riff_node& c : children) {
            if (c.id == want && (want_type.empty() || c.type == want_type)) return &c;
            if (riff_node* r = c.find(want, want_type)) return r;
        }
        return nullptr;
    }
};

inline uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
inline void put_le32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

/// Parses the chunks in bytes [from, to).
inline std::vector<riff_node> parse_riff(const std::string& bytes, size_t from, size_t to) {
    std::vector<riff_node> out;
    while (from + 8 <= to) {
        riff_node n;
        n.id = bytes.substr(from, 4);
        const size_t size = le32(bytes, from + 4);
        if (n.is_list()) {
            n.type = bytes.substr(from + 8, 4);
            n.children = parse_riff(bytes, from + 12, from + 8 + size);
        } else {
            n.data = bytes.substr(from + 8, size);
        }
        out.push_back(std::move(n));
        from += 8 + size + (size & 1);
    }
    return out;
}

inline std::string write_riff(const riff_node& n) {
    std::string body;
    if (n.is_list()) {
        body = n.type;
        for (const riff_node& c : n.children) body += write_riff(c);
    } else {
        body = n.data;
    }
    std::string out = n.id + std::string(4, '\0');
    put_le32(out, 4, n.size_claim >= 0 ? static_cast<uint32_t>(n.size_claim) : static_cast<uint32_t>(body.size()));
    out += body;
    if (body.size() & 1) out.push_back('\0');
    return out;
}

}  // namespace film_test
