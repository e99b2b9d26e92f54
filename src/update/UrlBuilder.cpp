/*
 * Builds request URLs by plain string work: a server's base URL, then a path made from the
 * ResRootPath folder and a file name, then an optional query. EncodeURL applies the server's
 * spelling of "/" to what follows the base, so the "//" of a scheme in the base survives. In
 * ListingUrl and ListedFileUrl the query passes through that step too, while the zip meta, package
 * and probe URLs append it afterwards unchanged. The functions keep no state, so they can be
 * called in any order.
 */
#include "update/UrlBuilder.h"

#include <fmt/format.h>

namespace sprout {

namespace {

// Goes through the text once and does not look at its own output again, so "a///b" with "//" to
// "/" gives "a//b". `from` must not be empty, or the search would stay at one position for ever.
std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
    out.append(text, start, at - start);
    out += to;
  }
  out.append(text, start, std::string::npos);
  return out;
}

// A file name from a listing as one URL path segment: every byte that may not stand in a segment
// (space, "?", "#", "%", non-ASCII, controls) percent-encoded.
std::string encodeSegment(std::string_view segment) {
  static constexpr std::string_view kKept = "-._~!$&'()*+,;=:@";
  static constexpr const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The bytes are read as unsigned so that `c >> 4` stays within 0 to 15: the byte 0xC3 becomes
  // "%C3", where a negative char would index before kHex. A "%" is encoded as well, so "a%20"
  // turns into "a%2520".
  for (unsigned char c : segment) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum || kKept.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string query(const ConfigUrls& server) { return server.suffix.empty() ? "" : "?" + server.suffix; }
std::string suffixAnd(const ConfigUrls& server) { return server.suffix.empty() ? "" : server.suffix + "&"; }

}  // namespace

std::string UrlBuilder::ResRootPath(bool android, bool debugMode, bool huawei, int version) {
  return fmt::format("{}{}{}{}/", android ? "android/" : "ios/", debugMode ? "test/" : "production/",
                     huawei ? "huawei-" : "", version);
}

bool UrlBuilder::IsHuaweiIdentifier(const std::string& identifier) {
  std::size_t dot = identifier.rfind('.');
  return dot != std::string::npos && identifier.compare(dot, std::string::npos, ".hw") == 0;
}

std::string UrlBuilder::EncodeURL(const std::string& path, const std::string& slash) {
  std::string out = replaceAll(path, "//", "/");
  return slash == "/" ? out : replaceAll(out, "/", slash);
}

std::string UrlBuilder::ProbeUrl(const ConfigUrls& server, const std::string& root, const std::string& app) {
  return ProbeUrlFor(server, root, app + ".zip.txt");
}

std::string UrlBuilder::ListingProbeUrl(const ConfigUrls& server, const std::string& root, const std::string& app) {
  return ProbeUrlFor(server, root, app + ".txt");
}

std::string UrlBuilder::ProbeUrlFor(const ConfigUrls& server, const std::string& root, const std::string& file) {
  // Unlike EncodeURL, an empty separator leaves the probe path as it is.
  std::string path = replaceAll(root, "//", "/");
  if (!server.slash.empty()) path = replaceAll(path, "/", server.slash);
  return server.url + path + file + query(server);
}

std::string UrlBuilder::ListingUrl(const ConfigUrls& server, const std::string& root, const std::string& app,
                                   const std::string& stamp) {
  return server.url + EncodeURL(root + app + ".txt?" + suffixAnd(server) + "ran=" + stamp, server.slash);
}

std::string UrlBuilder::EncodePathSegments(std::string_view path) {
  std::string out;
  std::size_t start = 0;
  // Each round takes one segment and puts its "/" back; the text after the last "/" is added on
  // return, so an empty path gives an empty text and a trailing "/" is kept.
  for (std::size_t at; (at = path.find('/', start)) != std::string_view::npos; start = at + 1)
    out += encodeSegment(path.substr(start, at - start)) + "/";
  return out + encodeSegment(path.substr(start));
}

// The listed MD5 takes the place of a time stamp, so the URL stays the same until the file's
// content changes. Encoding the relative path first keeps a "?" or "#" in a file name from ending
// the path early.
std::string UrlBuilder::ListedFileUrl(const ConfigUrls& server, const std::string& root,
                                      const std::string& relativePath, const std::string& md5) {
  return server.url +
         EncodeURL(root + EncodePathSegments(relativePath) + "?" + suffixAnd(server) + "ran=" + md5,
                   server.slash);
}

std::string UrlBuilder::ZipMetaUrl(const ConfigUrls& server, const std::string& root,
                                   const std::string& app) {
  return server.url + EncodeURL(root + app + ".zip", server.slash) + ".txt" + query(server);
}

std::string UrlBuilder::PackageUrl(const ConfigUrls& server, const std::string& root,
                                   const std::string& app) {
  return server.url + EncodeURL(root + app + ".zip", server.slash) + query(server);
}

std::string UrlBuilder::ResourceUrl(const ConfigUrls& server, const std::string& root,
                                    const std::string& relativePath) {
  return server.url + EncodeURL(root + relativePath, server.slash);
}

std::string UrlBuilder::Stamp(const std::tm& t) {
  // Hours 0 and 12 both become 12, and 15 becomes 3.
  int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}", t.tm_year + 1900, t.tm_min, t.tm_mday, hour12,
                     t.tm_min, t.tm_sec);
}

std::string UrlBuilder::StampNow() {
  std::time_t now = std::time(nullptr);
  // localtime_r fills this caller-owned struct, so threads do not share the static one that
  // localtime uses.
  std::tm local{};
  localtime_r(&now, &local);
  return Stamp(local);
}

}  // namespace sprout
