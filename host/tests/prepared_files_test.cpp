#include "app/prepared_files.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "synthetic_table.hpp"

namespace kelvaro::app {
namespace {

TEST(PreparedFiles, PathsNamedByAPageAreItsOwnFilesEachOnce) {
    EXPECT_EQ(pathsNamedBy("<script src=\"/a.js\"></script><link rel=\"stylesheet\" "
                           "href=\"/b.css\"><a href=\"#/login\"></a><img src=\"//cdn/x.png\">"
                           "<script src=\"/a.js\"></script><a href=\"/\"></a><p data-src=\"/no\">"),
              (std::vector<std::string>{"/a.js", "/b.css"}));
    EXPECT_TRUE(pathsNamedBy("<p src=\"/unterminated").empty());
}

TEST(PreparedFiles, AnswersTheFirstRequestsFromDecodedFilesThenFromTheTable) {
    const SyntheticTable files(SyntheticTable::Files{
        {"/index.html",
         "<script src=\"/first.js\"></script><script type=\"module\" src=\"/assets/app.js\">"
         "</script><link rel=\"icon\" href=\"/logo.png\"><link href=\"/assets/app.css\">"
         "<script src=\"/gone.js\"></script><script>alert(1)</script>"},
        {"/first.js", "first"},
        {"/assets/app.js", "app"},
        {"/assets/app.css", "css"},
        {"/logo.png", "png"}});
    auto table = std::make_shared<const AssetTable>(files.table());
    PreparedFiles prepared(table, "/index.html");

    // Asked at once, while the thread may still be at work.
    // The policy's sources for the page's inline script, known before the page is served.
    EXPECT_EQ(prepared.startPageScriptSources(),
              (std::vector<std::string>{"'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='"}));
    const auto page = prepared.findPage("/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->contentType, "text/html; charset=utf-8");
    prepared.waitUntilPrepared();
    // Code only: the picture and the file the table lacks are not prepared.
    EXPECT_EQ(prepared.preparedPaths(),
              (std::vector<std::string>{"/assets/app.css", "/assets/app.js", "/first.js"}));

    const auto app = prepared.findPage("/assets/app.js");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bytes, "app");
    EXPECT_EQ(app->contentType, "text/javascript; charset=utf-8");
    EXPECT_EQ(prepared.preparedPaths(), (std::vector<std::string>{"/assets/app.css", "/first.js"}));
    // Asked again (a reload), and asked for anything else: the table answers as always.
    EXPECT_EQ(prepared.findPage("/assets/app.js")->bytes, "app");
    EXPECT_EQ(prepared.findPage("/kingdom")->path, "/index.html");
    EXPECT_EQ(prepared.findPage("/logo.png")->bytes, "png");
    EXPECT_EQ(prepared.findPage("/gone.js")->path, "/index.html");
}

TEST(PreparedFiles, WithoutAStartPageNothingIsPreparedOrFound) {
    const SyntheticTable files(SyntheticTable::Files{{"/style.css", "css"}});
    PreparedFiles prepared(std::make_shared<const AssetTable>(files.table()), "/index.html");
    prepared.waitUntilPrepared();
    EXPECT_TRUE(prepared.preparedPaths().empty());
    EXPECT_TRUE(prepared.startPageScriptSources().empty());
    EXPECT_FALSE(prepared.findPage("/kingdom"));
    EXPECT_EQ(prepared.findPage("/style.css")->bytes, "css");
}

}  // namespace
}  // namespace kelvaro::app
