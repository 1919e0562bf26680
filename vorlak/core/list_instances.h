/** @file list_instances.h The library's lists: items, services, names, sessions, hot spots.
 */
#pragma once
#include <cstdint>

#include "vorlak/core/list.h"

namespace vorlak {

/// A copy of `text` (strlen + 1 bytes) from `pool`, or from the heap when pool is none.
/// None when `text` is none or no memory is left.
char* copy_list_text(const char* text, memory_pool* pool);
/// Frees a text of copy_list_text when it came from the heap (pool none).
void free_list_text(char* text, memory_pool* pool);

/// Size of a GUID as the network layer stores it.
constexpr int GUID_SIZE = 16;

// --- item_list: (text, key, value), used by dialogs, list boxes and the plug-in's scenarios.

struct item_entry : public virtual memory_object {
    char* text = nullptr;
    int32_t value = 0;
};

class item_list : public list<item_entry> {
public:
    item_list() = default;
    explicit item_list(memory_pool* pool) : list(pool) {}
    ~item_list() override { clear(); }

    using list::add;
    /// Appends (text, key, value); cursor on it. 0, or OUT_OF_MEMORY (list unchanged).
    result add(const char* text, int32_t key, int32_t value);
    /// Text at the cursor, none when empty.
    const char* current_text() const;
    /// Cursor one on, then that entry's text (none when empty).
    const char* next_text();

    const char* pending_text = nullptr;
    int32_t pending_value = 0;

protected:
    result copy_entry(item_entry* entry) override;
    void release_entry(item_entry* entry) override;
};

// --- service_list: the network's service providers, (name, provider GUID).

struct service_entry : public virtual memory_object {
    char* name = nullptr;
    uint8_t guid[GUID_SIZE] = {};
};

class service_list : public list<service_entry> {
public:
    service_list() = default;
    explicit service_list(memory_pool* pool) : list(pool) {}
    ~service_list() override { clear(); }

    using list::add;
    /// Appends (name, GUID) with key 0; a GUID of none is stored as zeros.
    result add_service(const char* name, const uint8_t* guid);
    /// Cursor one on; that entry's name (none when empty).
    const char* next_name();

    const char* pending_name = nullptr;
    const uint8_t* pending_guid = nullptr;

protected:
    result copy_entry(service_entry* entry) override;
    void release_entry(service_entry* entry) override;
};

// --- name_list: the players of a session, keyed by player id.

struct name_entry : public virtual memory_object {
    char* text = nullptr;
    int32_t voice_count = 0;  ///< voice buffers received from the player since its last begin or end
};

class name_list : public list<name_entry, uint32_t> {
public:
    name_list() = default;
    explicit name_list(memory_pool* pool) : list(pool) {}
    ~name_list() override { clear(); }

    using list::add;
    /// Appends the name with key = player id; voice counter 0.
    result add_named(const char* name, uint32_t id);
    const char* current_name() const;
    const char* next_name();

    const char* pending_text = nullptr;

protected:
    result copy_entry(name_entry* entry) override;
    void release_entry(name_entry* entry) override;
};

// --- session_list: the sessions the network found.

/// One session: its texts, instance GUID, the four values of the network layer and its players.
struct session_info : public virtual memory_object {
    char* name = nullptr;
    char* password = nullptr;
    uint8_t guid[GUID_SIZE] = {};
    uint32_t flags = 0;
    int32_t max_players = 0;
    int32_t current_players = 0;
    uint32_t user_value = 0;
    name_list players;  ///< made and destroyed with the session
};

class session_list : public list<session_info> {
public:
    session_list() = default;
    explicit session_list(memory_pool* pool) : list(pool) {}
    ~session_list() override { clear(); }

    using list::add;
    /// Appends a session with key 0.
    result add_session(const char* name, const uint8_t* guid, uint32_t flags, int32_t max_players,
                       int32_t current_players, const char* password, uint32_t user_value);
    /// Cursor one on; that session's name (none when empty).
    const char* next_name();
    /// The GUID at the cursor (none when empty).
    const uint8_t* current_guid() const;
    /// Cursor one on; that session's GUID (none when empty).
    const uint8_t* next_guid();
    /// Orders the sessions by GUID (guid_compare), ascending.
    void sort_by_guid();

    const char* pending_name = nullptr;
    const uint8_t* pending_guid = nullptr;
    uint32_t pending_flags = 0;
    int32_t pending_max_players = 0;
    int32_t pending_current_players = 0;
    const char* pending_password = nullptr;
    uint32_t pending_user_value = 0;

protected:
    result copy_entry(session_info* entry) override;
    void release_entry(session_info* entry) override;
};

/// 1 when the 16 bytes are equal (none equals only none).
int32_t guid_equal(const uint8_t* a, const uint8_t* b);
/// -1, 0 or 1: the first 32-bit part, the two 16-bit parts (little-endian, unsigned), then the
/// last eight bytes one by one.
int32_t guid_compare(const uint8_t* a, const uint8_t* b);

// --- hotspot_list: the hot areas of a picture item, keyed by the area's value.

struct hotspot_entry : public virtual memory_object {
    int32_t id = 0;
    char* text = nullptr;
    int32_t value = 0;
    const void* picture = nullptr;  ///< the area's picture; not owned
};

class hotspot_list : public list<hotspot_entry> {
public:
    hotspot_list() = default;
    explicit hotspot_list(memory_pool* pool) : list(pool) {}
    ~hotspot_list() override { clear(); }

    using list::add;
    /// Appends (id, text, value, picture) under `key`.
    result add(int32_t key, int32_t id, const char* text, int32_t value, const void* picture = nullptr);

    int32_t pending_id = 0;
    const char* pending_text = nullptr;
    int32_t pending_value = 0;
    const void* pending_picture = nullptr;

protected:
    result copy_entry(hotspot_entry* entry) override;
    void release_entry(hotspot_entry* entry) override;
};

}  // namespace vorlak
