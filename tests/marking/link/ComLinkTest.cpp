/*
 * Unit tests for the serial link and its request object, run against a fake control that records
 * each write and feeds in received bytes as if from the port. The fixture opens the link on port 3
 * and reuses one request for every command. Replies come back as messages on a queue target. The
 * tests cover line settings, framed and stream replies, hand-key debounce, the 256-byte reply
 * limit, and the serial numbers that keep a late or replaced reply from answering the wrong
 * command.
 */
#include <cstring>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "marking/link/CComLink.h"
#include "marking/link/LinkMessages.h"
#include "marking/link/WireProtocol.h"
#include "platform/Prompt.h"
#include "tests/support/WaitFor.h"

using namespace std::chrono_literals;
using Bytes = std::vector<BYTE>;

// Each test gets a freshly opened link and a scripted prompt, so any message box text is captured
// for checking rather than shown.
class ComLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prompt_ = std::make_shared<platform::ScriptedPrompt>();
    platform::SetPrompt(prompt_);
    // Open returns 1 on success; if the fake refuses, the test stops here.
    ASSERT_EQ(link_.Open(3), 1);
  }

  // Prepares the shared request and hands it to the link; waits for the write.
  void Send(int type, Bytes bytes = Bytes(8, 0)) {
    // The same request_ is prepared again for every command, so each Send starts a new command on
    // it and replies aimed at the previous one no longer match.
    request_.Prepare(type, bytes.data(), static_cast<int>(bytes.size()), &replies_, WM_COM_REQUEST, 0);
    link_.Submit(&request_);
    // writes_ tracks how many writes the fake must hold, so waiting for ++writes_ blocks until
    // this command has been written, not an earlier one.
    ASSERT_TRUE(control_.WaitWrites(++writes_));
  }
  // Gives nullopt if nothing arrives within wait; otherwise it checks the message is
  // WM_COM_REQUEST for request_ and notes in lastOverflow_ whether the bytes were cut. A message
  // with no ComReply fails the expectation and yields an empty vector.
  std::optional<Bytes> Reply(std::chrono::milliseconds wait = kEventBound) {
    auto m = replies_.WaitTake(wait);
    if (!m) return std::nullopt;
    EXPECT_EQ(m->msg, WM_COM_REQUEST);
    EXPECT_EQ(RequestOf(*m), &request_);
    const ComReply* r = ReplyOf(*m);
    EXPECT_NE(r, nullptr);
    lastOverflow_ = r && r->overflow;
    return r ? r->bytes : Bytes{};
  }

  std::shared_ptr<platform::ScriptedPrompt> prompt_;
  FakeControl control_;
  CComRequest request_;
  platform::QueueMessageTarget replies_;
  CComLink link_{&control_};  // last: its threads stop before the request goes
  // Number of writes the fake control must have recorded once the latest Send returns.
  std::size_t writes_ = 0;
  bool lastOverflow_ = false;
};

TEST_F(ComLinkTest, OpensWithTheLineSettingsAndSendsTheRequestBytes) {
  EXPECT_TRUE(link_.IsOpen());
  EXPECT_EQ(control_.GetCommPort(), 3);
  // 19200 baud, no parity, 8 data bits, 1 stop bit.
  EXPECT_EQ(control_.settings_, "19200,n,8,1");
  EXPECT_EQ(link_.Open(4), 0) << "refused while the threads of the last opening run";
  Bytes hello(8);
  BuildLetterCommand(hello.data(), 'H');
  Send(COM_HELLO, hello);
  EXPECT_EQ(control_.Writes().back(), hello);
  EXPECT_EQ(link_.Close(), 1);
  EXPECT_FALSE(link_.IsOpen());
  EXPECT_EQ(link_.Close(), 1) << "closing a closed link";

  // A command handed over while the link is closed is not sent by the next opening.
  Bytes stale(8);
  BuildLetterCommand(stale.data(), 'T');
  request_.Prepare(COM_VERSION, stale.data(), 8, &replies_, WM_COM_VERSION_REPLY, 0);
  link_.Submit(&request_);
  // Reopening on port 5 does not write the 'T' command submitted while closed, so the writes below
  // are just the two hellos.
  EXPECT_EQ(link_.Open(5), 1) << "and it opens again";
  Send(COM_HELLO, hello);
  // WaitSent returns once the writer has handled the submit, so the write list is complete when
  // compared.
  EXPECT_TRUE(link_.WaitSent(kEventBound));
  EXPECT_EQ(control_.Writes(), (std::vector<Bytes>{hello, hello}));
}

TEST_F(ComLinkTest, FramedRepliesChunkedSplitNoisyAndShort) {
  Send(COM_PARAMETERS);
  // 0x0B 0x0C opens a framed reply and 0xFD 0xFE closes it; the payload is only what lies between,
  // here spread over three receives.
  control_.Receive({0x0B, 0x0C, 'P'});
  control_.Receive({'A', 'R'});
  control_.Receive({'A', 0xFD});
  EXPECT_FALSE(Reply(50ms)) << "not complete before 0xFD 0xFE";
  control_.Receive({0xFE});
  EXPECT_EQ(Reply(), (Bytes{'P', 'A', 'R', 'A'}));

  Send(COM_HELLO);
  // An empty frame, four bytes in all, posts nothing.
  control_.Receive({0x0B, 0x0C, 0xFD, 0xFE});
  EXPECT_FALSE(Reply(50ms)) << "four bytes are no reply";

  Send(COM_HELLO);  // a new send clears what was left
  // The buffer must begin with the frame start; the leading 0x33 keeps the whole frame after it
  // from counting.
  control_.Receive({0x33, 0x0B, 0x0C, 'H', 'H', 0xFD, 0xFE});
  EXPECT_FALSE(Reply(50ms)) << "noise before the frame start: never taken";

  Send(COM_HELLO);
  control_.Receive({0x0B, 0x0C, 'H', 'H', 0xFD, 0xFE});
  EXPECT_EQ(Reply(), (Bytes{'H', 'H'}));
}

// Stream replies are judged by length, not framing: plain takes the final byte of a burst, framed
// the final four.
TEST_F(ComLinkTest, StreamRepliesTakeOnlyTheLastBytes) {
  Send(COM_STREAM, Bytes(5, 1));
  control_.Receive({0x11, 0x13, 0xAA});
  EXPECT_EQ(Reply(), (Bytes{0xAA})) << "plain: the last byte of the burst";

  link_.SetProtocol(PROTOCOL_FRAMED);
  Send(COM_STREAM, Bytes(6, 1));
  control_.Receive({0x01, 0xDD, 0xDD});
  EXPECT_FALSE(Reply(50ms)) << "framed: four bytes are needed";
  control_.Receive({0xDD, 0xDD});
  EXPECT_EQ(Reply(), (Bytes{0xDD, 0xDD, 0xDD, 0xDD}));

  // A hand-key frame during a stream command is the stream's reply.
  Send(COM_STREAM, Bytes(6, 1));
  control_.Receive({0x0B, 0x0C, 'H', 'K', 'E', 'Y', 0xFD, 0xFE});
  // The eight-byte key frame counts only for its last four bytes, so a key frame is not picked out
  // while a stream command waits.
  EXPECT_EQ(Reply(), (Bytes{'E', 'Y', 0xFD, 0xFE}));
}

TEST_F(ComLinkTest, HandKeyReportsAreDebouncedAndAnswerNoCommand) {
  std::atomic<std::uint32_t> now{50000};
  // The injected tick source lets the test step time in exact milliseconds.
  link_.SetTickSource([&] { return now.load(); });
  platform::QueueMessageTarget view;
  link_.SetNotifyWindow(&view);
  const Bytes handKey{0x0B, 0x0C, 'H', 'K', 'E', 'Y', 0xFD, 0xFE};

  Send(COM_HELLO);
  now += 1000;
  control_.Receive(handKey);
  auto start = view.WaitTake(kEventBound);
  ASSERT_TRUE(start);
  // The key report goes to the notify window, not to the replies queue of the waiting hello.
  EXPECT_EQ(start->msg, WM_HARD_START);
  now += 999;
  control_.Receive(handKey);
  EXPECT_FALSE(view.WaitTake(100ms)) << "999 ms after the last: one start only";
  // Debounce runs from the last counted report: 51000 counted, 51999 ignored, 52000 counts again.
  now += 1;  // 1000 ms after the one that counted
  control_.Receive(handKey);
  EXPECT_TRUE(view.WaitTake(kEventBound));
  EXPECT_FALSE(Reply(50ms)) << "the waiting command is not answered by the key";
  control_.Receive({0x0B, 0x0C, 'H', 'H', 0xFD, 0xFE});
  EXPECT_EQ(Reply(), (Bytes{'H', 'H'})) << "and still gets its own reply";

  // With no notify window the report is dropped, even though 5000 ms after the last one it would
  // otherwise count.
  link_.SetNotifyWindow(nullptr);
  now += 5000;
  control_.Receive(handKey);  // no notify window: dropped quietly
  EXPECT_FALSE(view.WaitTake(50ms));
}

TEST_F(ComLinkTest, NoCurrentRequestMeansNothingSentAndNothingRouted) {
  // With a null request, nothing is written, and a whole frame arriving afterwards has no request
  // to be posted for.
  link_.Submit(nullptr);
  std::this_thread::sleep_for(30ms);
  EXPECT_TRUE(control_.Writes().empty());
  control_.Receive({0x0B, 0x0C, 'H', 'H', 0xFD, 0xFE});
  EXPECT_FALSE(replies_.WaitTake(50ms));
}

TEST_F(ComLinkTest, ABurstOverTheBufferIsCutAndJudgedBad) {
  Send(COM_PARAMETERS);
  // A frame start followed by 298 bytes and no end exceeds the 256-byte buffer, so a cut reply is
  // posted with its overflow flag set instead of waiting for 0xFD 0xFE.
  Bytes burst(300, 0x41);
  burst[0] = 0x0B;
  burst[1] = 0x0C;
  control_.Receive(burst);
  auto reply = Reply();
  ASSERT_TRUE(reply);
  EXPECT_TRUE(lastOverflow_);
  EXPECT_LE(reply->size(), 256u);
  EXPECT_TRUE(request_.ReplyOverflowed());

  // The link works on afterwards.
  Send(COM_PARAMETERS);
  // The next command starts with an empty buffer and a cleared flag.
  control_.Receive({0x0B, 0x0C, 'P', 'A', 'R', 'A', 0xFD, 0xFE});
  EXPECT_EQ(Reply(), (Bytes{'P', 'A', 'R', 'A'}));
  EXPECT_FALSE(lastOverflow_);
}

TEST_F(ComLinkTest, LateRepliesNeverAnswerTheNextCommand) {
  // The reply arrives after the sender gave up and prepared its next command.
  Send(COM_HELLO);
  Bytes next(8);
  BuildLetterCommand(next.data(), 'M');
  // Preparing again without submitting gives the request a new serial, so the hello reply below
  // matches nothing and nothing is stored.
  request_.Prepare(COM_MARK_BEGIN, next.data(), 8, &replies_, WM_COM_REQUEST, 0);
  control_.Receive({0x0B, 0x0C, 'H', 'H', 0xFD, 0xFE});
  EXPECT_FALSE(replies_.WaitTake(100ms)) << "the late reply is dropped";
  EXPECT_EQ(request_.GetReplyLength(), 0);

  // A reply already posted when the request is prepared again cannot signal it.
  Send(COM_HELLO);
  control_.Receive({0x0B, 0x0C, 'H', 'H', 0xFD, 0xFE});
  auto posted = replies_.WaitTake(kEventBound);
  ASSERT_TRUE(posted);
  request_.Prepare(COM_MARK_BEGIN, next.data(), 8, &replies_, WM_COM_REQUEST, 0);
  // The posted message carries the old serial, so SignalReply rejects it and the new command's
  // success stays unset.
  EXPECT_FALSE(request_.SignalReply(*posted, 1));
  EXPECT_FALSE(request_.IsSuccessSet());
}

TEST_F(ComLinkTest, AReplacedCommandIsNeverSentAndItsReplyAnswersNothing) {
  // The set-up frame is prepared and handed over, but the UI thread is slow to
  // pass it on: the parameter block is prepared before the writer sees it.
  Bytes setUp(33, 0), parameters(33, 0);
  setUp[1] = ';';
  parameters[1] = 0xA3;
  request_.Prepare(COM_SETUP, setUp.data(), 33, &replies_, WM_COM_VERSION_REPLY, 0);
  // Each submit message carries the command as prepared at that moment; preparing again makes the
  // first message stale.
  auto first = request_.MakeSubmitMessage(WM_COM_REQUEST);
  request_.Prepare(COM_PARAMETERS, parameters.data(), 33, &replies_, WM_COM_REQUEST, 0);
  auto second = request_.MakeSubmitMessage(WM_COM_REQUEST);

  // The writer sees the submitted command was replaced and writes nothing, yet WaitSent still
  // returns once the submit is handled.
  link_.Submit(RequestOf(first), CommandOf(first));
  ASSERT_TRUE(link_.WaitSent(kEventBound));
  EXPECT_TRUE(control_.Writes().empty()) << "the replaced set-up frame stays unsent";
  // The request holds the parameter block, but it has not been written, so this reply is dropped.
  control_.Receive({0x0B, 0x0C, 0xDD, 0xDD, 0xDD, 0xDD, 0xFD, 0xFE});
  EXPECT_FALSE(replies_.WaitTake(100ms)) << "a reply before the parameters went out is not theirs";
  EXPECT_EQ(request_.GetReplyLength(), 0);

  // This message matches the current preparation, so the block is written and its reply carries
  // COM_PARAMETERS and the request's current serial.
  link_.Submit(RequestOf(second), CommandOf(second));
  ASSERT_TRUE(control_.WaitWrites(1));
  EXPECT_EQ(control_.Writes(), (std::vector<Bytes>{parameters}));
  control_.Receive({0x0B, 0x0C, 0xDD, 0xDD, 0xDD, 0xDD, 0xFD, 0xFE});
  auto reply = replies_.WaitTake(kEventBound);
  ASSERT_TRUE(reply);
  ASSERT_NE(ReplyOf(*reply), nullptr);
  EXPECT_EQ(ReplyOf(*reply)->type, COM_PARAMETERS);
  EXPECT_EQ(ReplyOf(*reply)->serial, request_.GetSerial());
}

TEST_F(ComLinkTest, RepliesGoNowhereOnceTheirWindowIsGone) {
  auto window = std::make_unique<platform::QueueMessageTarget>();
  request_.Prepare(COM_HELLO, Bytes(8, 0).data(), 8, window.get(), WM_COM_REQUEST, 0);
  link_.Submit(&request_);
  ASSERT_TRUE(control_.WaitWrites(1));
  // The reply target is destroyed before any reply arrives.
  window.reset();
  control_.Receive({0x0B, 0x0C, 'H', 'H', 0xFD, 0xFE});
  // The reader stores the reply and finds only a closed handle to post to.
  EXPECT_TRUE(WaitUntil([&] { return request_.GetReplyLength() == 2; }));
}

TEST(ComRequest, CopiesItsBytesAndWakesAnAbandonedWaiter) {
  CComRequest request;
  BYTE bytes[3] = {1, 2, 3};
  // Prepare keeps its own copy: changing the caller's array afterwards leaves GetData unchanged,
  // and 7 is stored as the extra value.
  request.Prepare(5, bytes, 3, nullptr, WM_COM_REQUEST, 7);
  bytes[0] = 9;
  EXPECT_EQ(request.GetData()[0], 1);
  EXPECT_EQ(request.GetLength(), 3);
  EXPECT_EQ(request.GetExtra(), 7);
  EXPECT_EQ(OutcomeWithin(request, 10ms), CComRequest::Outcome::Pending);
  request.Signal(0);
  EXPECT_EQ(OutcomeWithin(request, 10ms), CComRequest::Outcome::Failure);
  // Signal(1) after a failure still yields Success.
  request.Signal(1);
  EXPECT_EQ(OutcomeWithin(request, 10ms), CComRequest::Outcome::Success) << "success is looked at first";

  // The other thread prepares again 20 ms later, so WaitOutcome on this serial wakes with Replaced
  // long before the deadline.
  request.Prepare(5, bytes, 3, nullptr, WM_COM_REQUEST, 0);
  const auto serial = request.GetSerial();
  std::thread other([&] {
    std::this_thread::sleep_for(20ms);
    request.Prepare(6, bytes, 3, nullptr, WM_COM_REQUEST, 0);
  });
  // Woken, not timed out.
  platform::SteadyClock clock;
  const std::int64_t deadline = clock.NowMicros() + std::chrono::microseconds(kEventBound).count();
  EXPECT_EQ(request.WaitOutcome(serial, clock, deadline, [] { return false; }), CComRequest::Outcome::Replaced)
      << "prepared again: the waiter's command is gone";
  other.join();

  // Bytes past the 256-byte reply buffer are not stored.
  std::vector<BYTE> big(200, 0x41);
  // Both appends match the current serial and return true, but the second stores only 56 of its
  // 200 bytes, reaching 256 and setting the overflow flag.
  EXPECT_TRUE(request.AppendReply(request.GetSerial(), big.data(), 200));
  EXPECT_TRUE(request.AppendReply(request.GetSerial(), big.data(), 200));
  EXPECT_EQ(request.GetReplyLength(), 256);
  EXPECT_TRUE(request.ReplyOverflowed());
  EXPECT_FALSE(request.AppendReply(serial, big.data(), 1)) << "an old serial stores nothing";
}

TEST(ComLinkOpen, ReportsAPortThatCannotBeOpened) {
  auto prompt = std::make_shared<platform::ScriptedPrompt>();
  platform::SetPrompt(prompt);
  FakeControl control;
  // The fake refuses to open, so Open returns 0 and one prompt names the port as COM2.
  control.refuseOpen_ = true;
  CComLink link(&control);
  EXPECT_EQ(link.Open(2), 0);
  EXPECT_FALSE(link.IsOpen());
  ASSERT_EQ(prompt->Texts().size(), 1u);
  EXPECT_EQ(prompt->Texts()[0], "Cannot open the serial port COM2: refused");
}
