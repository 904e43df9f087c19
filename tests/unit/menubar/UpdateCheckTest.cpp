// The update check's pieces: the manifest, version order, addresses and
// which download addresses are trusted.
#include <gtest/gtest.h>

#include <tuple>

#include "menubar/StatusBarController.h"
#include "menubar/TrustedUrl.h"
#include "menubar/UpdateCheck.h"
#include "menubar/Url.h"

namespace tarsel {
namespace {

const std::string kDefault = "https://tarsel.example/downloads.html";

TEST(Manifest, MembersOfTheWrongTypeCountAsAbsent) {
    auto info = parseManifest(
        R"({"mac":{"latest":"2.0","url":5,"dmg_url":"https://tarsel.example/a.dmg","sha256":null}})",
        kDefault);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->downloadURL, kDefault);
    EXPECT_EQ(info->dmgURL, "https://tarsel.example/a.dmg");
    EXPECT_FALSE(info->sha256);
    info = parseManifest(
        R"({"mac":{"latest":"2.0","url":"https://tarsel.example/d","sha256":"AB "}})", kDefault);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->downloadURL, "https://tarsel.example/d");
    EXPECT_EQ(info->sha256, "AB ");  // kept verbatim
}

// The page opened for the user obeys the disk image's rule: https on the
// website's own host, no user information; else the built-in page.
TEST(Manifest, ADownloadPageElsewhereGivesTheBuiltInOne) {
    for (const char* url : {"https://x.example/d", "smb://tarsel.example/share",
                            "ssh://tarsel.example", "file://localhost/etc/passwd",
                            "https://user:pass@other.example/", "http://tarsel.example/d"}) {
        auto info = parseManifest(std::string(R"({"mac":{"latest":"2.0","url":")") + url + R"("}})",
                                  kDefault);
        ASSERT_TRUE(info) << url;
        EXPECT_EQ(info->downloadURL, kDefault) << url;
    }
}

TEST(Manifest, ParseFailures) {
    for (const char* body :
         {"", "   ", "[]", R"([{"mac":{"latest":"1.0.17"}}])", "null", "\"1.0.17\"", "{",
          R"({"mac":{"latest":1.0}})", R"({"mac":{"latest":null}})", R"({"mac":{}})",
          R"({"mac":"1.0.17"})", R"({"latest":"1.0.17"})", "<html>404</html>",
          // Versions are digits(.digits)*, at most 32 characters.
          R"({"mac":{"latest":"v2.0"}})", R"({"mac":{"latest":"-1"}})",
          R"({"mac":{"latest":"1..2"}})", R"({"mac":{"latest":"1.0."}})",
          R"({"mac":{"latest":""}})",
          R"({"mac":{"latest":"1234567890123456789012345678901.1"}})"}) {
        EXPECT_FALSE(parseManifest(body, kDefault)) << body;
    }
}

TEST(Url, ParsesTheAddressesTheAgentUses) {
    auto url = parseURL("https://127.0.0.1:8443/version.json");
    ASSERT_TRUE(url);
    EXPECT_EQ(std::tuple(url->scheme, url->host, url->port, url->authority(), url->path),
              std::tuple("https", "127.0.0.1", "8443", "127.0.0.1:8443", "/version.json"));
    url = parseURL("https://user@tarsel.example");
    ASSERT_TRUE(url);
    EXPECT_EQ(std::tuple(url->host, url->path), std::tuple("tarsel.example", ""));
    for (const char* bad : {"", "tarsel.example", "https://", "https://:80/", "https://a b/",
                            "https://host:port/", "https://é.example/", "1http://x/"})
        EXPECT_FALSE(parseURL(bad)) << bad;
}

int cmp(const std::string& a, const std::string& b) {
    return StatusBarController::compareVersions(a, b);
}

// The documented examples; pieces that are not whole integers count as zero
// and empty pieces are dropped; signs and leading zeros.
TEST(CompareVersions, DocumentedExamplesOddPiecesSignsAndZeros) {
    // clang-format off
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.0.17", "1.0.16", 1}, {"1.1", "1.0.16", 1}, {"1.0", "1.0.0", 0}, {"1.0.9", "1.0.16", -7},
        {"v2.0", "1.0.16", -1}, {"1..2", "1.2", 0}, {"", "0", 0}, {"1.0.0.1", "1.0", 1},
        {"1.0.16-beta", "1.0.0", 0}, {"1.0. 16", "1.0", 0}, {"1.+", "1.-", 0}, {"1.0x10", "1", 0},
        {".1.", "1", 0}, {"1.+5", "1.5", 0}, {"1.-3", "1.0", -3}, {"-0", "0", 0},
        {"1.007", "1.7", 0}, {"2", "-2", 4},
    };
    // clang-format on
    for (auto [a, b, expected] : cases) EXPECT_EQ(cmp(a, b), expected) << a << " vs " << b;
}

// Longer is larger; differences beyond int stay correct in sign.
TEST(CompareVersions, AbsurdlyLongNumbersKeepTheirOrderWithoutOverflow) {
    const std::string huge(400, '9');
    // clang-format off
    const std::tuple<std::string, std::string, int> cases[] = {
        {"1." + huge, "1.0.16", 1}, {huge + ".1", huge + ".1", 0}, {"000" + huge, huge, 0},
        {"1" + huge, "9" + std::string(399, '9'), 1}, {"-" + huge, "1", -1}, {huge, "-" + huge, 1},
        {"9223372036854775807", "-9223372036854775807", 1}, {"4294967296", "0", 1},
        {"9223372036854775807", "-9223372036854775808", 1}};
    // clang-format on
    for (const auto& [a, b, sign] : cases) {
        EXPECT_EQ((cmp(a, b) > 0) - (cmp(a, b) < 0), sign) << a << " vs " << b;
        EXPECT_EQ((cmp(b, a) > 0) - (cmp(b, a) < 0), -sign) << b << " vs " << a;
    }
}

// Only https on the website's host itself; text that is no URL or hides its
// host (parsers disagree on these, and the downloader might fetch evil.test)
// is refused. A website with a port names its host only.
TEST(TrustedDownloadAddress, OnlyHttpsOnTheWebsiteHostItself) {
    const std::pair<const char*, const char*> trusted[] = {
        {"https://tarsel.example/dl/Tarsel-1.0.17.dmg", "https://tarsel.example"},
        {"https://tarsel.example:8443/a.dmg?x=1", "https://tarsel.example"},
        {"https://127.0.0.1:8443/u.dmg", "https://127.0.0.1:8443"},
        {"https://127.0.0.1/u.dmg", "https://127.0.0.1:8443"}};
    for (auto [url, site] : trusted) EXPECT_TRUE(isTrustedDownloadAddress(url, site)) << url;
    for (const char* url :
         {"http://tarsel.example/a.dmg", "HTTPS://tarsel.example/a.dmg",
          "ftp://tarsel.example/a.dmg", "https://cdn.tarsel.example/a.dmg",
          "https://tarsel.example.evil.test/a.dmg", "https://eviltarsel.example/a.dmg",
          "https://Tarsel.example/a.dmg", "https://tarsel.example./a.dmg", "",
          "tarsel.example/a.dmg", "https://tarsel.example/a b.dmg", "https:///a.dmg",
          "https://tarsel.example:x/a.dmg", "https://evil.test@tarsel.example/a.dmg",
          "https://evil.test\\@tarsel.example/a.dmg", "https://tarsel.example\\.evil.test/a.dmg"})
        EXPECT_FALSE(isTrustedDownloadAddress(url, "https://tarsel.example")) << url;
    for (const char* url : {"https://127.0.0.2:8443/u.dmg", "https://localhost:8443/u.dmg"})
        EXPECT_FALSE(isTrustedDownloadAddress(url, "https://127.0.0.1:8443")) << url;
}

}  // namespace
}  // namespace tarsel
