/** @file list_instances.cpp Entry copy and release of the library's lists, and their helpers. */
#include "vorlak/core/list_instances.h"

#include <cstring>

namespace vorlak {

// Supplies what differs between the library's lists: how a new entry is filled and how its memory
// is given back. The typed add methods put their arguments into pending fields and call list::add,
// which creates node and entry and then calls copy_entry. release_entry runs just before an entry
// is deleted, and also when copy_entry has failed. Texts are copied from the list's set pool or
// the heap, and must be released with the same pool value. GUIDs lie inside the entry, and
// guid_compare gives the order that sort_by_guid uses.
char* copy_list_text(const char* text, memory_pool* pool) {
    if (text == nullptr) return nullptr;
    const size_t n = std::strlen(text) + 1;
    void* block = pool != nullptr ? pool->alloc(static_cast<int64_t>(n)) : global_alloc(n);
    if (block == nullptr) return nullptr;
    std::memcpy(block, text, n);
    return static_cast<char*>(block);
}

void free_list_text(char* text, memory_pool* pool) {
    // A text from a pool stays where it is; its bytes belong to the pool, so only heap texts go to
    // global_free.
    if (pool == nullptr) global_free(text);
}

namespace {

// Copies `text` into *out; false when a text was wanted but no memory was left.
bool copy_text_field(char*& out, const char* text, memory_pool* pool) {
    out = copy_list_text(text, pool);
    // A null text counts as success and leaves out null, so false can only mean that memory ran
    // out.
    return text == nullptr || out != nullptr;
}

void release_text_field(char*& text, memory_pool* pool) {
    free_list_text(text, pool);
    text = nullptr;
}

void copy_guid(uint8_t* out, const uint8_t* guid) {
    if (guid != nullptr) {
        std::memcpy(out, guid, GUID_SIZE);
    } else {
        std::memset(out, 0, GUID_SIZE);
    }
}

}  // namespace

// --- item_list

result item_list::add(const char* text, int32_t key, int32_t value) {
    // The pointer is only borrowed: copy_entry duplicates the text before list::add returns. The
    // inherited add(key) sets no pending field and so copies whatever these still hold.
    pending_text = text;
    pending_value = value;
    return list::add(key);
}

const char* item_list::current_text() const {
    const item_entry* e = current();
    return e != nullptr ? e->text : nullptr;
}

// An add leaves the cursor on the last entry, so the first call afterwards wraps round to the
// head.
const char* item_list::next_text() {
    const item_entry* e = next();
    return e != nullptr ? e->text : nullptr;
}

result item_list::copy_entry(item_entry* entry) {
    entry->value = pending_value;
    // Uses text_pool(), not node_pool(): without a set pool the text comes from the heap even if
    // the nodes come from the list's own pool. release_entry must ask the same function, or a heap
    // text would not be freed.
    return copy_text_field(entry->text, pending_text, text_pool()) ? OK : OUT_OF_MEMORY;
}

void item_list::release_entry(item_entry* entry) {
    release_text_field(entry->text, text_pool());
}

// --- service_list

result service_list::add_service(const char* name, const uint8_t* guid) {
    pending_name = name;
    pending_guid = guid;
    return list::add(0);
}

const char* service_list::next_name() {
    const service_entry* e = next();
    return e != nullptr ? e->name : nullptr;
}

result service_list::copy_entry(service_entry* entry) {
    copy_guid(entry->guid, pending_guid);
    return copy_text_field(entry->name, pending_name, text_pool()) ? OK : OUT_OF_MEMORY;
}

void service_list::release_entry(service_entry* entry) {
    release_text_field(entry->name, text_pool());
}

// --- name_list

result name_list::add_named(const char* name, uint32_t id) {
    pending_text = name;
    return list::add(id);
}

const char* name_list::current_name() const {
    const name_entry* e = current();
    return e != nullptr ? e->text : nullptr;
}

const char* name_list::next_name() {
    const name_entry* e = next();
    return e != nullptr ? e->text : nullptr;
}

result name_list::copy_entry(name_entry* entry) {
    entry->voice_count = 0;
    return copy_text_field(entry->text, pending_text, text_pool()) ? OK : OUT_OF_MEMORY;
}

void name_list::release_entry(name_entry* entry) {
    release_text_field(entry->text, text_pool());
}

// --- session_list

result session_list::add_session(const char* name, const uint8_t* guid, uint32_t flags, int32_t max_players,
                                 int32_t current_players, const char* password, uint32_t user_value) {
    pending_name = name;
    pending_guid = guid;
    pending_flags = flags;
    pending_max_players = max_players;
    pending_current_players = current_players;
    pending_password = password;
    pending_user_value = user_value;
    return list::add(0);
}

const char* session_list::next_name() {
    const session_info* e = next();
    return e != nullptr ? e->name : nullptr;
}

const uint8_t* session_list::current_guid() const {
    const session_info* e = current();
    return e != nullptr ? e->guid : nullptr;
}

const uint8_t* session_list::next_guid() {
    const session_info* e = next();
    return e != nullptr ? e->guid : nullptr;
}

void session_list::sort_by_guid() {
    // Selection sort through the list's own positioning, as the session screen shows them.
    const int32_t n = count();
    for (int32_t i = 0; i + 1 < n; ++i) {
        // Each pass must reposition the cursor, because the scan and swap both move it. From i,
        // the first next_guid() reads i + 1, so the cursor keeps step with j and does not wrap.
        go_to(i);
        int32_t smallest = i;
        const uint8_t* smallest_guid = current_guid();
        for (int32_t j = i + 1; j < n; ++j) {
            const uint8_t* g = next_guid();
            // The strict comparison keeps the first of several equal GUIDs as the smallest.
            if (guid_compare(g, smallest_guid) < 0) {
                smallest = j;
                smallest_guid = g;
            }
        }
        // swap exchanges the keys and entry pointers of two nodes, so no text is copied and the
        // nodes keep their places in the ring.
        if (smallest != i) swap(i, smallest);
    }
}

result session_list::copy_entry(session_info* entry) {
    copy_guid(entry->guid, pending_guid);
    entry->flags = pending_flags;
    entry->max_players = pending_max_players;
    entry->current_players = pending_current_players;
    entry->user_value = pending_user_value;
    entry->password = nullptr;
    if (!copy_text_field(entry->name, pending_name, text_pool())) return OUT_OF_MEMORY;
    // If this copy fails, the name is already stored; list::add then calls release_entry, which
    // gives it back.
    if (!copy_text_field(entry->password, pending_password, text_pool())) return OUT_OF_MEMORY;
    return OK;
}

void session_list::release_entry(session_info* entry) {
    release_text_field(entry->name, text_pool());
    release_text_field(entry->password, text_pool());
}

int32_t guid_equal(const uint8_t* a, const uint8_t* b) {
    // Null is settled first because memcmp needs two valid pointers.
    if (a == nullptr || b == nullptr) return a == b ? 1 : 0;
    return std::memcmp(a, b, GUID_SIZE) == 0 ? 1 : 0;
}

int32_t guid_compare(const uint8_t* a, const uint8_t* b) {
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    // The first three parts are little-endian numbers of 4, 2 and 2 bytes.
    const int parts[3][2] = {{0, 4}, {4, 2}, {6, 2}};
    for (const auto& part : parts) {
        uint32_t x = 0;
        uint32_t y = 0;
        for (int k = part[1] - 1; k >= 0; --k) {
            // Starting at the highest byte makes the lowest address the least significant: bytes
            // 01 02 00 00 give 513 and 02 01 00 00 give 258, so the second sorts first, unlike in
            // a plain byte comparison.
            x = x << 8 | a[part[0] + k];
            y = y << 8 | b[part[0] + k];
        }
        if (x != y) return x < y ? -1 : 1;
    }
    for (int k = 8; k < GUID_SIZE; ++k) {
        if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
    }
    return 0;
}

// --- hotspot_list

result hotspot_list::add(int32_t key, int32_t id, const char* text, int32_t value, const void* picture) {
    pending_id = id;
    pending_text = text;
    pending_value = value;
    pending_picture = picture;
    return list::add(key);
}

result hotspot_list::copy_entry(hotspot_entry* entry) {
    entry->id = pending_id;
    entry->value = pending_value;
    entry->picture = pending_picture;
    return copy_text_field(entry->text, pending_text, text_pool()) ? OK : OUT_OF_MEMORY;
}

// Only the text is released; the picture pointer was stored without a copy and stays the caller's.
void hotspot_list::release_entry(hotspot_entry* entry) {
    release_text_field(entry->text, text_pool());
}

}  // namespace vorlak
