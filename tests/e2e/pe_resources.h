// The resources of a Windows executable, read from the file the way the
// system's loader finds them: the PE image's resource directory, three
// levels deep (type, name, language); and the functions it imports, by
// library.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct pe_resource {
    uint32_t type = 0;   // RT_ICON 3, RT_GROUP_ICON 14, RT_VERSION 16, ...
    std::string name;    // the resource's name, or "" when it has a number
    uint32_t id = 0;     // the resource's number when it has one
    std::string data;
};

// Every resource of the image; none when it is not a PE image or has none.
std::vector<pe_resource> pe_resources_read(const std::string& image);

// The libraries the loader must find, with the functions taken from each
// (by name, or "#" and the number); none when it is not a PE image.
struct pe_import {
    std::string library;
    std::vector<std::string> functions;
};
std::vector<pe_import> pe_imports_read(const std::string& image);

// A version resource (VS_VERSIONINFO): the fixed file and product versions
// as four numbers each, and the strings of its string tables by key.
struct pe_version {
    bool valid = false;
    uint16_t file_version[4] = {};
    uint16_t product_version[4] = {};
    std::map<std::string, std::string> strings;
};
pe_version pe_version_read(const std::string& data);
