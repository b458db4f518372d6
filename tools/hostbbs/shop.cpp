// The sister shopping door's files in a host tree's door directory, written
// with the product's own record code.
#include <cstdio>
#include <filesystem>

#include "hostbbs/hostbbs.h"

namespace hostbbs {

namespace {

// Copies the encoded bytes into a string, where hostbbs.cpp's helper only views them.
template <std::size_t N>
std::string bytesof(const std::array<std::uint8_t, N>& a) {
    return std::string(reinterpret_cast<const char*>(a.data()), N);
}

}  // namespace

std::string catalogsbytes(const std::vector<records::CatalogEntry>& catalogs) {
    std::string bytes;
    for (const auto& c : catalogs) bytes += bytesof(c.encode());
    return bytes;
}

std::string productsbytes(const std::vector<records::ProductRecord>& slots) {
    std::string bytes;
    for (const auto& p : slots) bytes += bytesof(p.encode());
    return bytes;
}

// %3.3d zero-pads to at least three digits: 1 gives "CATALOG.001", 1234 gives "CATALOG.1234".
std::string catalogname(int catalog) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "CATALOG.%3.3d", catalog);
    return buf;
}

std::string indexname(int catalog) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "INDEX.%3.3d", catalog);
    return buf;
}

// Catalog padded to two digits, slot to four: catalog 1, slot 2 gives "EXTENDED/010002.EXT".
std::string extendedname(int catalog, int slot) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "EXTENDED/%2.2d%4.4d.EXT", catalog, slot);
    return buf;
}

void HostBbs::writeshopconfig(const records::ShopConfig& cfg) { put(doordir() + "VEMPORIA.CFG", cfg.format()); }

void HostBbs::writecatalogs(const std::vector<records::CatalogEntry>& catalogs) {
    put(doordir() + "VEMPORIA.CAT", catalogsbytes(catalogs));
}

// The product slots and their display order go to two files, each under keepexisting on its own.
void HostBbs::writeproducts(int catalog, const std::vector<records::ProductRecord>& slots,
                            const std::vector<std::uint16_t>& order) {
    put(doordir() + catalogname(catalog), productsbytes(slots));
    put(doordir() + indexname(catalog), records::encodeindex(order));
}

// The EXTENDED subdirectory is made first because writing a file does not create directories. It
// is made even when keepexisting leaves the file alone.
void HostBbs::writeextended(int catalog, int slot, const std::vector<std::string>& lines) {
    std::filesystem::create_directories(doordir() + "EXTENDED");
    put(doordir() + extendedname(catalog, slot), records::extdesctext(lines));
}

}  // namespace hostbbs
