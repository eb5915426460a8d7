// The HTTP client against the tests' local server, including an abort from
// another thread while a read waits (run it under the thread sanitizer too).

#include "platform/http/http_transfer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/support/local_http_server.h"

namespace {

using test_support::LocalHttpServer;

// One local server serves the whole suite, started before the first test and deleted after the
// last. Each test opens transfers of its own.
class HttpTransferTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new LocalHttpServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  static http::HttpRequest Get(const std::string& path) {
    http::HttpRequest request;
    request.url = server->Url(path);
    request.proxyMode = http::ProxyMode::kDirect;
    return request;
  }
  // The whole body; -1 as the last count when the transfer failed.
  static std::string ReadAll(http::HttpTransfer& transfer, std::int64_t& last) {
    // Read returns the number of bytes, 0 at the end and -1 on failure. The 7-byte piece is
    // smaller than the bodies used here, so a body such as the 13-byte one takes at least two
    // reads.
    std::string body;
    char piece[7];
    while ((last = transfer.Read(piece, sizeof piece)) > 0)
      body.append(piece, static_cast<std::size_t>(last));
    return body;
  }

  static LocalHttpServer* server;
};

LocalHttpServer* HttpTransferTest::server = nullptr;

TEST_F(HttpTransferTest, ABodyIsReadInPiecesOfTheCallersSize) {
  http::HttpTransfer transfer;
  ASSERT_TRUE(transfer.Send(Get("/files/hello.txt")));
  EXPECT_EQ(transfer.StatusCode(), 200);
  // A missing length counts as 0 here and fails the comparison, rather than reading an empty
  // optional.
  EXPECT_EQ(transfer.ContentLength().value_or(0), 13u);
  std::int64_t last = 0;
  EXPECT_EQ(ReadAll(transfer, last), "hello, world\n");
  EXPECT_EQ(last, 0);
}

TEST_F(HttpTransferTest, StatusAndMissingLength) {
  http::HttpTransfer missing;
  // Send succeeds for a 404 too: it tells whether a response came, and the status has to be asked
  // for separately.
  ASSERT_TRUE(missing.Send(Get("/files/none.txt")));
  EXPECT_EQ(missing.StatusCode(), 404);
  http::HttpTransfer unsized;
  ASSERT_TRUE(unsized.Send(Get("/unsized/data.txt")));
  EXPECT_FALSE(unsized.ContentLength().has_value());
  std::int64_t last = 0;
  EXPECT_EQ(ReadAll(unsized, last), "no length given");
}

// The refusal must come from Send itself, together with an error text.
TEST_F(HttpTransferTest, OtherSchemesAreNotSpoken) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
    http::HttpTransfer transfer;
    http::HttpRequest request;
    request.url = url;
    EXPECT_FALSE(transfer.Send(request)) << url;
    EXPECT_FALSE(transfer.ErrorText().empty()) << url;
  }
}

TEST_F(HttpTransferTest, AnAbortFromAnotherThreadEndsAWaitingRead) {
  http::HttpTransfer transfer;
  ASSERT_TRUE(transfer.Send(Get("/stalled/data.bin")));
  char piece[4096];
  // Reads the first bytes before the thread starts, so the abort meets a transfer that is already
  // under way.
  ASSERT_GT(transfer.Read(piece, sizeof piece), 0);
  std::int64_t result = 1;
  std::thread reader([&] {
    // The server sends nothing more: the read waits until the abort.
    while ((result = transfer.Read(piece, sizeof piece)) > 0) {
    }
  });
  // The abort may come before the reader's call or while it waits. Either way the loop must end
  // with -1.
  transfer.Abort();
  // result is a plain integer written by the other thread, so it may be read only after the join.
  reader.join();
  EXPECT_EQ(result, -1);
  // An aborted transfer stays aborted, and later reads fail at once.
  EXPECT_EQ(transfer.Read(piece, sizeof piece), -1);
}

}  // namespace
