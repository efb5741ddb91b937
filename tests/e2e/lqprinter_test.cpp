// lqprinter on a loopback port, reached as any IPP client reaches it: a job lands on a
// simulated machine byte for byte as lqprint makes it, and a job that cannot be delivered
// ends aborted with the reason.
#include <arpa/inet.h>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "machine_prefix.h"

namespace {

const std::string kPdf = EXAMPLES_DIR "/drawing.pdf";

// Binds a loopback socket to port 0 so that the kernel picks a free port, and reads the choice
// back. The socket is closed before returning, because the server under test has to bind the same
// port itself. Returns 0 when no port could be had, which SetUp checks.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // sin_port is still zero from the initialisation, which asks for any free port; only getsockname
  // tells which one was given.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

// What the polling in Finished last learnt of a job. The message keeps its earlier text when a
// later answer carries none, while the reasons are replaced with each answer.
struct IppJob {
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::string message;
  std::set<std::string> reasons;
};

// Gives each test its own server process with one print queue, "laser", and one open HTTP
// connection that carries the requests. PrintJob submits a document and yields its id, Finished
// polls that id until the job ends, and LqprintJob makes the job to compare with.
class LqPrinterTest : public MachinePrefixTest {
 protected:
  // The order matters: the prefix has to exist before the server writes its log there, and the
  // server has to answer before the sub-command can add the printer. A failed ASSERT leaves here
  // early and the test body is skipped, but TearDown still runs.
  void SetUp() override {
    MachinePrefixTest::SetUp();
    port_ = FreePort();
    ASSERT_NE(port_, 0);
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{
            LQPRINTER_PATH, "server", "-o", "server-port=" + std::to_string(port_), "-o",
            "log-file=" + PrefixFile("lqprinter.log"), "-o", "log-level=debug"},
        PrefixFile("lqprinter.out"));
    ASSERT_TRUE(Connect()) << ReadText("lqprinter.out");
    // PAPPL's own sub-command, which meets the server at its socket in the prefix.
    ASSERT_EQ(ChildProcess({LQPRINTER_PATH, "add", "-d", "laser", "-m", "lq-model-00-usb", "-v",
                            "lqusb://all"},
                           PrefixFile("add.out"))
                  .Wait(),
              0)
        << ReadText("add.out");
  }

  // Undoes SetUp in reverse: the connection, then the server, then the prefix that holds the
  // server's files. Both members are tested first because SetUp may have stopped before setting
  // them. A server that does not end with status 0 fails the test.
  void TearDown() override {
    if (http_ != nullptr) httpClose(http_);
    if (server_) {
      EXPECT_EQ(server_->Stop(), 0);
    }
    server_.reset();
    MachinePrefixTest::TearDown();
  }

  // Retries until the server, which was only just started, accepts a connection; gives up after 20
  // seconds. On success http_ holds the open connection.
  bool Connect() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      http_ = httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 1000,
                           nullptr);
      if (http_ != nullptr) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Starts a request with the attributes that both operations here share; the caller adds its own
  // after them. The request then belongs to the CUPS call that sends it, which frees it, so no
  // caller deletes it.
  ipp_t* Request(ipp_op_t operation) const {
    ipp_t* request = ippNewRequest(operation);
    const std::string uri = "ipp://localhost:" + std::to_string(port_) + "/ipp/print/laser";
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 "tester");
    return request;
  }

  // Print-Job of the file; the job's id, 0 when the printer refused the request.
  int PrintJob(const std::string& path, const char* format, const std::string& laserOptions = "") {
    ipp_t* request = Request(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format);
    // The settings go in the job group, which has to follow the operation attributes. With no
    // settings the attribute is left out altogether rather than sent empty.
    if (!laserOptions.empty()) {
      ippAddString(request, IPP_TAG_JOB, IPP_TAG_TEXT, "lqusb-options", nullptr,
                   laserOptions.c_str());
    }
    ipp_t* response = cupsDoFileRequest(http_, request, "/ipp/print/laser", path.c_str());
    int id = 0;
    // IPP success codes run from 0 up to this one, so a request accepted with a remark, such as an
    // ignored attribute, still counts as accepted.
    if (response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
      id = ippGetInteger(ippFindAttribute(response, "job-id", IPP_TAG_INTEGER), 0);
    }
    ippDelete(response);
    return id;
  }

  // The job once it has ended (or as it stood after a minute).
  IppJob Finished(int id) {
    IppJob job;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      ipp_t* request = Request(IPP_OP_GET_JOB_ATTRIBUTES);
      ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
      ipp_t* response = cupsDoRequest(http_, request, "/ipp/print/laser");
      // Without a response the lookup finds nothing and the state becomes 0, which is below the
      // final states, so the loop asks again.
      job.state = static_cast<ipp_jstate_t>(
          ippGetInteger(ippFindAttribute(response, "job-state", IPP_TAG_ENUM), 0));
      if (const char* text = ippGetString(
              ippFindAttribute(response, "job-state-message", IPP_TAG_TEXT), 0, nullptr)) {
        job.message = text;
      }
      job.reasons.clear();
      ipp_attribute_t* reasons = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD);
      for (int i = 0; i < ippGetCount(reasons); ++i) {
        job.reasons.insert(ippGetString(reasons, i, nullptr));
      }
      ippDelete(response);
      // Canceled, aborted and completed are 7, 8 and 9, the highest job states, so one comparison
      // covers every way a job can end.
      if (job.state >= IPP_JSTATE_CANCELED) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return job;
  }

  // What lqprint makes of the document with the same settings, stored as `name`.
  std::string LqprintJob(const std::string& document, const std::string& name,
                         const std::vector<std::string>& fields) {
    std::vector<std::string> args = {LQPRINT_PATH,
                                     "-p",
                                     kPrinter,
                                     "-o",
                                     "AutoOutput=1",
                                     "-o",
                                     "AutoOutputName=" + name,
                                     "--save-job",
                                     PrefixFile("lqprint.job")};
    // Each field becomes an option of its own: "VectFirst=1" is passed as -o VectFirst=1. The
    // document comes last.
    for (const std::string& field : fields) args.insert(args.end(), {"-o", field});
    args.push_back(document);
    // This is a real print with automatic output, so a machine has to be serving or lqprint fails,
    // and it stores its own job under `name` there.
    EXPECT_EQ(ChildProcess(args, PrefixFile("lqprint.out")).Wait(), 0) << ReadText("lqprint.out");
    return ReadText("lqprint.job");
  }

  int port_ = 0;
  http_t* http_ = nullptr;
  std::unique_ptr<ChildProcess> server_;
};

TEST_F(LqPrinterTest, ADocumentLandsOnTheMachineAsLqprintMakesIt) {
  StartMachine('e', 1);
  ASSERT_TRUE(Serving('e'));
  // The second case puts two spaces between its pairs, so the server has to accept a run of blanks
  // as one separator. `fields` repeats `laserOptions` in the form lqprint takes.
  const struct {
    const char* what;
    std::string document;
    const char* format;
    std::string laserOptions;
    std::vector<std::string> fields;
  } cases[] = {
      {"a PDF, the printer's settings", kPdf, "application/pdf", "", {}},
      {"a PDF, the job's own settings",
       kPdf,
       "application/pdf",
       "VectFirst=1  Layer1.VPower=80",
       {"VectFirst=1", "Layer1.VPower=80"}},
      {"an SVG", EXAMPLES_DIR "/drawing.svg", "image/svg+xml", "", {}},
      {"an SVG told by its content",
       EXAMPLES_DIR "/drawing.svg",
       "application/octet-stream",
       "",
       {}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    const int id = PrintJob(each.document, each.format, each.laserOptions);
    ASSERT_GT(id, 0);
    // The server names the stored file after the job's id: job 3 lands as JOB3.LQ.
    const std::string name = "JOB" + std::to_string(id) + ".LQ";
    const IppJob job = Finished(id);
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED) << job.message;
    EXPECT_EQ(job.message, "page 1: stored as E:\\LORQUEN\\" + name + " on machine 1 (E:)");
    // Read before LqprintJob runs, since that print stores a file under the same name and the
    // comparison would then be of lqprint with itself.
    const std::string landed = Landed('e', name);
    const std::string made = LqprintJob(each.document, name, each.fields);
    ASSERT_GE(made.size(), 70u);
    EXPECT_EQ(landed, made + kTrailer);
  }
}

TEST_F(LqPrinterTest, AJobThatCannotBeDeliveredIsAbortedWithTheReason) {
  WriteText("half.pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog");
  // A machine is serving, so an abort here comes from the document or its settings and not from a
  // missing machine.
  StartMachine('e', 1);
  ASSERT_TRUE(Serving('e'));
  const struct {
    const char* what;
    std::string path;
    std::string laserOptions;
    std::string reason;  // in the job-state-message
  } cases[] = {
      {"an unknown setting", kPdf, "VectFirst=1 Bogus=1", "\"Bogus\": no such setting"},
      {"no FIELD=VALUE", kPdf, "VectFirst",
       "lqusb-options takes FIELD=VALUE pairs, not \"VectFirst\""},
      {"a value out of range", kPdf, "Layer1.VPower=100000", "\"Layer1.VPower=100000\": "},
      {"a damaged PDF", PrefixFile("half.pdf"), "", "is a PDF, but"},
      // A page description names files of the server's computer: not taken from a client.
      {"a page description", EXAMPLES_DIR "/demo.page", "", "is a page description"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    const int id = PrintJob(each.path, "application/pdf", each.laserOptions);
    // The printer accepts even these jobs and gives them an id; the fault shows only in how the
    // job ends.
    ASSERT_GT(id, 0);
    const IppJob job = Finished(id);
    EXPECT_EQ(job.state, IPP_JSTATE_ABORTED);
    EXPECT_NE(job.message.find(each.reason), std::string::npos) << job.message;
    EXPECT_NE(job.message.find("nothing printed"), std::string::npos) << job.message;
  }
  // Checked once after all the cases: none of them may have left a file on the machine.
  EXPECT_EQ(Stored('e'), std::set<std::string>{});
}

// A plain TEST, as the help needs neither a prefix nor a running server.
TEST(LqPrinterHelpTest, HelpSaysWhatItIsAndHowToPrint) {
  const std::string said = ::testing::TempDir() + "/lqprinter-help.out";
  EXPECT_EQ(ChildProcess({LQPRINTER_PATH, "--help"}, said).Wait(), 0);
  std::FILE* file = std::fopen(said.c_str(), "r");
  ASSERT_NE(file, nullptr);
  // Holds up to 4095 bytes of the help; a phrase printed after that would not be found.
  char text[4096] = {};
  const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  const std::string help(text, got);
  EXPECT_NE(help.find("usage: lqprinter SUB-COMMAND"), std::string::npos) << help;
  EXPECT_NE(help.find("lqusb-options"), std::string::npos) << help;
}

// No machine is started, so the job is accepted and processed but has nowhere to go. It has to end
// aborted, as a client would take completed to mean that it was delivered.
TEST_F(LqPrinterTest, AJobWithNoMachineIsAbortedNotCompleted) {
  const int id = PrintJob(kPdf, "application/pdf");
  ASSERT_GT(id, 0);
  const IppJob job = Finished(id);
  EXPECT_EQ(job.state, IPP_JSTATE_ABORTED);
  EXPECT_NE(job.message.find("page 1 went to no machine: no machine was found"), std::string::npos)
      << job.message;
}

}  // namespace
