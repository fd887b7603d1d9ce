#include "tests/e2e/pe_resources.h"

#include <algorithm>

namespace {

// Little-endian reads that come back 0 past the end of the bytes.
struct reader {
    const std::string& bytes;
    uint32_t u16(size_t at) const { return at + 2 <= bytes.size() ? byte(at) | byte(at + 1) << 8 : 0; }
    uint32_t u32(size_t at) const { return at + 4 <= bytes.size() ? u16(at) | u16(at + 2) << 16 : 0; }
    uint32_t byte(size_t at) const { return static_cast<uint8_t>(bytes[at]); }
    // A UTF-16 text of `count` units as ASCII ('?' for the rest).
    std::string text(size_t at, size_t count) const
    {
        std::string out;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t unit = u16(at + 2 * i);
            out += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
        return out;
    }
};

struct section {
    uint32_t address = 0, size = 0, file_offset = 0, file_size = 0;
};

struct image_map {
    std::vector<section> sections;
    // The file offset of a relative virtual address; 0 when no section's
    // file data holds it.
    size_t offset_of(uint32_t rva) const
    {
        for (const section& s : sections)
            if (rva >= s.address && rva - s.address < s.file_size)
                return s.file_offset + (rva - s.address);
        return 0;
    }
};

// Walks one level of the resource directory at `directory` (an offset from
// `base`, the start of the resource section's data in the file).
void walk(const reader& in, const image_map& map, size_t base, size_t directory, int level, pe_resource path,
          std::vector<pe_resource>& out)
{
    const size_t table = base + directory;
    const uint32_t count = in.u16(table + 12) + in.u16(table + 14);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = table + 16 + 8 * i;
        const uint32_t name = in.u32(entry), target = in.u32(entry + 4);
        pe_resource here = path;
        if (level == 0) {
            here.type = name;
        } else if (level == 1) {
            if (name & 0x80000000) {
                const size_t string = base + (name & 0x7FFFFFFF);
                here.name = in.text(string + 2, in.u16(string));
            } else {
                here.id = name;
            }
        }
        if (target & 0x80000000) {
            if (level < 2)
                walk(in, map, base, target & 0x7FFFFFFF, level + 1, here, out);
            continue;
        }
        const size_t data_entry = base + target;
        const size_t at = map.offset_of(in.u32(data_entry));
        const uint32_t size = in.u32(data_entry + 4);
        if (level == 2 && at && at + size <= in.bytes.size()) {
            here.data = in.bytes.substr(at, size);
            out.push_back(here);
        }
    }
}

// One node of a version resource: its key, its value bytes and the offset
// of its first child; `end` is where the node stops.
struct version_node {
    std::string key;
    size_t value = 0, value_size = 0, children = 0, end = 0;
    bool text = false;
};

size_t aligned(size_t at)
{
    return (at + 3) & ~size_t(3);
}

bool node_at(const reader& in, size_t at, size_t limit, version_node& node)
{
    const uint32_t length = in.u16(at), value_length = in.u16(at + 2);
    if (length < 6 || at + length > limit)
        return false;
    node.text = in.u16(at + 4) == 1;
    size_t key_end = at + 6;
    while (key_end + 2 <= at + length && in.u16(key_end) != 0)
        key_end += 2;
    node.key = in.text(at + 6, (key_end - at - 6) / 2);
    node.value = aligned(key_end + 2);
    // A text value's length counts UTF-16 units (with the terminator).
    node.value_size = node.text ? value_length * 2 : value_length;
    node.children = aligned(node.value + node.value_size);
    node.end = at + length;
    return node.value + node.value_size <= node.end;
}

// An image's layout: its sections and data directories.
struct image_layout {
    image_map map;
    size_t directories = 0;        // the file offset of the data directories
    uint32_t directory_count = 0;
    bool wide = false;             // PE32+ (64-bit)
    // The address of data directory `index`, 0 when the image has none.
    uint32_t directory(const reader& in, uint32_t index) const
    {
        return index < directory_count ? in.u32(directories + 8 * index) : 0;
    }
};

// False when the bytes are no PE image.
bool image_read(const reader& in, image_layout& layout)
{
    const std::string& image = in.bytes;
    if (image.compare(0, 2, "MZ") != 0)
        return false;
    const size_t pe = in.u32(0x3C);
    if (image.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        return false;
    const uint32_t section_count = in.u16(pe + 6), optional_size = in.u16(pe + 20);
    const size_t optional = pe + 24;
    const uint32_t magic = in.u16(optional);
    if (magic != 0x10B && magic != 0x20B)
        return false;
    // The data directories follow the fields of PE32 or PE32+.
    layout.wide = magic == 0x20B;
    layout.directories = optional + (layout.wide ? 112 : 96);
    layout.directory_count = in.u32(layout.directories - 4);
    for (uint32_t i = 0; i < section_count; ++i) {
        const size_t header = optional + optional_size + 40 * i;
        layout.map.sections.push_back(
            {in.u32(header + 12), in.u32(header + 8), in.u32(header + 20), in.u32(header + 16)});
    }
    return true;
}

// A NUL-ended text of the file.
std::string c_text(const std::string& bytes, size_t at)
{
    if (at == 0 || at >= bytes.size())
        return "";
    return std::string(bytes.c_str() + at);
}

}  // namespace

std::vector<pe_resource> pe_resources_read(const std::string& image)
{
    std::vector<pe_resource> out;
    const reader in{image};
    image_layout layout;
    if (!image_read(in, layout))
        return out;
    // The resource directory is the third.
    const uint32_t resource_rva = layout.directory(in, 2);
    const size_t base = layout.map.offset_of(resource_rva);
    if (resource_rva && base)
        walk(in, layout.map, base, 0, 0, pe_resource{}, out);
    return out;
}

std::vector<pe_import> pe_imports_read(const std::string& image)
{
    std::vector<pe_import> out;
    const reader in{image};
    image_layout layout;
    if (!image_read(in, layout))
        return out;
    // The import directory is the second: one 20-byte descriptor per
    // library, up to one of zeros.
    const image_map& map = layout.map;
    const uint32_t import_rva = layout.directory(in, 1);
    const size_t table = import_rva ? map.offset_of(import_rva) : 0;
    for (size_t entry = table; table && entry + 20 <= image.size(); entry += 20) {
        const uint32_t names = in.u32(entry), name = in.u32(entry + 12), addresses = in.u32(entry + 16);
        if (name == 0)
            break;
        pe_import library{c_text(image, map.offset_of(name)), {}};
        // Each function by name (its hint first) or by number.
        const size_t thunk_size = layout.wide ? 8 : 4;
        const size_t thunks = map.offset_of(names ? names : addresses);
        for (size_t at = thunks; thunks && at + thunk_size <= image.size(); at += thunk_size) {
            const uint32_t low = in.u32(at), high = layout.wide ? in.u32(at + 4) : 0;
            if (low == 0 && high == 0)
                break;
            const bool by_number = ((layout.wide ? high : low) & 0x80000000) != 0;
            library.functions.push_back(by_number ? "#" + std::to_string(low & 0xFFFF)
                                                  : c_text(image, map.offset_of(low) + 2));
        }
        out.push_back(library);
    }
    return out;
}

pe_version pe_version_read(const std::string& data)
{
    pe_version version;
    const reader in{data};
    version_node root;
    if (!node_at(in, 0, data.size(), root) || root.key != "VS_VERSION_INFO" || root.value_size < 52 ||
        in.u32(root.value) != 0xFEEF04BD)
        return version;
    // VS_FIXEDFILEINFO: signature, structure version, then the file and
    // product versions as two 32-bit words each, high word first.
    for (int i = 0; i < 2; ++i) {
        const uint32_t high = in.u32(root.value + 8 + 4 * i), product_high = in.u32(root.value + 16 + 4 * i);
        version.file_version[2 * i] = static_cast<uint16_t>(high >> 16);
        version.file_version[2 * i + 1] = static_cast<uint16_t>(high);
        version.product_version[2 * i] = static_cast<uint16_t>(product_high >> 16);
        version.product_version[2 * i + 1] = static_cast<uint16_t>(product_high);
    }
    // StringFileInfo, then its string tables, then their strings.
    version_node info;
    for (size_t at = root.children; at < root.end && node_at(in, at, root.end, info); at = aligned(info.end)) {
        if (info.key != "StringFileInfo")
            continue;
        version_node table;
        for (size_t t = info.children; t < info.end && node_at(in, t, info.end, table); t = aligned(table.end)) {
            version_node string;
            for (size_t s = table.children; s < table.end && node_at(in, s, table.end, string);
                 s = aligned(string.end)) {
                std::string value = in.text(string.value, string.value_size / 2);
                value.erase(std::find(value.begin(), value.end(), '\0'), value.end());
                version.strings[string.key] = value;
            }
        }
    }
    version.valid = true;
    return version;
}
