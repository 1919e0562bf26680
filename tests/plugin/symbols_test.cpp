/** @file symbols_test.cpp The built plug-in lets only the host's nine entry points out. */
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "plugin/plugin_fixture.h"

namespace {

/// Names of the defined global and weak symbols of the library's dynamic symbol table, read
/// from the ELF file itself (64-bit, little-endian); empty on anything unexpected.
std::set<std::string> defined_dynamic_symbols(const std::string& bytes) {
    std::set<std::string> names;
    // Testing the start first keeps the subtraction from wrapping, whereas at + size could
    // overflow on a damaged header and pass.
    auto fits = [&](uint64_t at, uint64_t size) { return at <= bytes.size() && size <= bytes.size() - at; };
    if (!fits(0, sizeof(Elf64_Ehdr)) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return names;
    Elf64_Ehdr eh;
    // Headers and symbols are copied out, since the bytes of a string need not be aligned for
    // these structures.
    std::memcpy(&eh, bytes.data(), sizeof eh);
    // The section lookup below steps by sizeof(Elf64_Shdr), so a file with another entry size
    // cannot be walked.
    if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr)) return names;
    auto section = [&](uint32_t i, Elf64_Shdr& out) {
        const uint64_t at = eh.e_shoff + uint64_t(i) * sizeof(Elf64_Shdr);
        if (i >= eh.e_shnum || !fits(at, sizeof out)) return false;
        std::memcpy(&out, bytes.data() + at, sizeof out);
        return true;
    };
    for (uint32_t i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh, strings;
        // The sh_link of a dynamic symbol table is the index of the string section holding its
        // names; strings is filled only once the type has matched.
        if (!section(i, sh) || sh.sh_type != SHT_DYNSYM || !section(sh.sh_link, strings)) continue;
        if (!fits(sh.sh_offset, sh.sh_size) || !fits(strings.sh_offset, strings.sh_size)) return {};
        // The bound leaves out an incomplete last entry: with 24-byte symbols, a size of 50 gives
        // entries at 0 and 24 and stops at 48.
        for (uint64_t k = 0; k + sizeof(Elf64_Sym) <= sh.sh_size; k += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, bytes.data() + sh.sh_offset + k, sizeof sym);
            const int bind = ELF64_ST_BIND(sym.st_info);
            // Undefined symbols are what the library imports, and local ones cannot be linked
            // against, so neither counts as exported.
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
            if (sym.st_name >= strings.sh_size) return {};
            const char* name = bytes.data() + strings.sh_offset + sym.st_name;
            // The length is limited to the rest of the string table, so a name without a
            // terminator does not run past it.
            names.insert(std::string(name, strnlen(name, strings.sh_size - sym.st_name)));
        }
    }
    return names;
}

TEST(plugin_library, exports_exactly_the_nine_entry_points) {
    const std::string bytes = nxtest::read_text(nxtest::built_library());
    ASSERT_FALSE(bytes.empty());
    const std::set<std::string> expected = {"NXOpenOffer",        "NXCloseOffer",          "NXOnOfferChanged",
                                            "NXModifyOffer",      "NXPrelaunchOffer",      "NXNegotiationRequired",
                                            "NXShutdownNegotiation", "NXConnectionState", "NXRegisterCallback"};
    // Comparing whole sets makes an additional export fail the test just as a missing one does.
    EXPECT_EQ(defined_dynamic_symbols(bytes), expected);
}

}  // namespace
