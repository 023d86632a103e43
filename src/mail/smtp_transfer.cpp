/*
 * Sends one message through libcurl on a worker thread. start() launches Run(), which sets up a
 * curl handle, attaches the message as MIME parts, drives the transfer in a polling loop and turns
 * curl's code into an SmtpResult. The cancel flag and the percentage cross threads as atomics,
 * while the result is stored under the mutex before waiters are woken. The destructor cancels and
 * joins, so the members the worker uses outlive it.
 */
#include "mail/smtp_transfer.h"

#include "mail/base64_file_stream.h"
#include "platform/error_codes.h"

#include <algorithm>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace quarvel::mail {
namespace {

// How often the worker looks at the Cancel flag while curl waits.
constexpr int kPollMilliseconds = 100;
constexpr long kUploadBufferBytes = 512L * 1024;

// curl's global setup is not thread-safe in every build, so it runs once, however many transfers
// begin together.
void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

// On failure curl returns null and leaves the old list intact, still owned by `list`.
bool Append(List& list, const std::string& item) {
    curl_slist* grown = curl_slist_append(list.get(), item.c_str());
    if (grown == nullptr) {
        return false;
    }
    // `grown` normally points to the same head, so the old pointer must be released first; reset()
    // alone would free the list it is about to hold.
    list.release();
    list.reset(grown);
    return true;
}

// Reaches OnProgress as a bare pointer, so it and both atomics must live as long as the transfer.
struct Progress {
    const std::atomic<bool>* cancel = nullptr;
    std::atomic<int>* percent = nullptr;
    double expected = 1;
};

int OnProgress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* progress = static_cast<Progress*>(data);
    if (progress->cancel->load()) {
        return 1; // ends the transfer with CURLE_ABORTED_BY_CALLBACK
    }
    const double share = static_cast<double>(uploaded) / progress->expected;
    // The expected size is an estimate and may be passed: 500000 bytes of an expected 400000 would
    // be 125 percent. The bar stops at 99, and Run() stores 100 once the message is sent.
    progress->percent->store(std::clamp(static_cast<int>(share * 100), 0, 99));
    return 0;
}

// The encoded size of the message, for the progress bar.
double ExpectedSize(const MailMessage& message) {
    // The body and headers are rough allowances, whereas the attachments' base64 is computed from
    // their recorded sizes. The fixed start also keeps OnProgress from dividing by zero.
    double size = 1024 + static_cast<double>(message.body.size()) * 1.1;
    for (const std::string& header : message.headers) {
        size += static_cast<double>(header.size()) + 2;
    }
    for (const Attachment& attachment : message.attachments) {
        size += static_cast<double>(Base64FileStream::EncodedSize(attachment.size)) + 256;
    }
    return size;
}

// Returning 0 tells curl that the part has ended. A read error aborts the transfer with the same
// code as a cancel, and Run() tells the two apart.
size_t ReadAttachment(char* buffer, size_t size, size_t count, void* stream) {
    const std::ptrdiff_t got = static_cast<Base64FileStream*>(stream)->read({buffer, size * count});
    return got < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(got);
}

// curl seeks when it has to send a part again from the beginning, so a return to offset 0 is the
// one move offered.
int SeekAttachment(void* stream, curl_off_t offset, int origin) {
    if (offset != 0 || origin != SEEK_SET) {
        return CURL_SEEKFUNC_CANTSEEK;
    }
    return static_cast<Base64FileStream*>(stream)->rewind() ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

void FreeAttachment(void* stream) {
    delete static_cast<Base64FileStream*>(stream);
}

// The text, then one part per attachment. Attachments are encoded by
// Base64FileStream: a block at a time, much faster than a byte at a time.
Mime BuildMime(CURL* easy, const MailMessage& message) {
    // Held by a unique_ptr, so an early return frees the parts added so far along with their
    // streams.
    Mime mime(curl_mime_init(easy));
    if (!mime) {
        return nullptr;
    }
    curl_mimepart* text = curl_mime_addpart(mime.get());
    curl_mime_data(text, message.body.data(), message.body.size());
    curl_mime_type(text, message.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const Attachment& attachment : message.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        auto stream = std::make_unique<Base64FileStream>(attachment.path, attachment.size);
        // Until curl_mime_data_cb takes the pointer the stream belongs to this function; from then
        // on curl destroys it through FreeAttachment.
        if (!stream->isOpen()) {
            return nullptr;
        }
        // The size is left open: a file that changes meanwhile still ends
        // the part where its bytes end.
        curl_mime_data_cb(part, -1, &ReadAttachment, &SeekAttachment, &FreeAttachment,
                          stream.release());
        curl_mime_filename(part, attachment.name.c_str());
        curl_mime_type(part, attachment.contentType.c_str());
        // The stream delivers finished base64, so the encoding is just declared; a curl encoder on
        // this part would encode it a second time. The final 1 hands the header list to the part,
        // which frees it.
        curl_slist* headers = curl_slist_append(nullptr, "Content-Transfer-Encoding: base64");
        curl_mime_headers(part, headers, 1);
    }
    return mime;
}

SmtpResult Describe(CURLcode code, CURL* easy, const char* detail) {
    // The server's last reply code; it stays 0 as long as no reply has come.
    long response = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response);
    // curl's error buffer is more specific than the general text for the code, but may be empty.
    const std::string text = detail[0] != '\0' ? detail : curl_easy_strerror(code);
    switch (code) {
    case CURLE_OK:
        return {SmtpOutcome::Sent, {}};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return {SmtpOutcome::ConnectFailed, text};
    case CURLE_LOGIN_DENIED:
        return {SmtpOutcome::AccessDenied, text};
    case CURLE_ABORTED_BY_CALLBACK:
        return {SmtpOutcome::Cancelled, text};
    // Arises when TLS was demanded, as Run() does with credentials, and the server does not
    // provide it.
    case CURLE_USE_SSL_FAILED:
        return {SmtpOutcome::EncryptionMissing, text};
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
        // Before the server's greeting this is a connection that never
        // became an SMTP session.
        if (response == 0) {
            return {SmtpOutcome::ConnectFailed, text};
        }
        return {SmtpOutcome::Failed, text};
    default:
        return {SmtpOutcome::Failed, text};
    }
}

} // namespace

SmtpResult SmtpTransfer::Run(const SmtpSettings& settings, const MailMessage& message,
                             const std::atomic<bool>& cancel, std::atomic<int>& percent) {
    InitialiseCurl();
    Easy easy(curl_easy_init());
    Multi multi(curl_multi_init());
    if (!easy || !multi) {
        return {SmtpOutcome::Failed, curl_easy_strerror(CURLE_OUT_OF_MEMORY)};
    }
    CURL* handle = easy.get();
    char detail[CURL_ERROR_SIZE] = {};
    // curl takes a timeout of 0 as "use the default" or "off", so at least 1 is passed. The
    // options in whole seconds need the same care: 500 ms would divide to 0 and becomes 1, while
    // 2500 ms becomes 2.
    const long timeout = static_cast<long>(std::max<std::int64_t>(1, settings.timeout.count()));
    const std::string url = settings.server.url();

    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, timeout / 1000));
    // A server that stops taking the message's bytes counts as not answering.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, std::max(1L, timeout / 1000));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, settings.caFile.c_str());
    }
    // With credentials TLS is compulsory, so the login waits for encryption. Without them STARTTLS
    // is used if the server offers it, else the message goes in the clear.
    if (settings.hasCredentials()) {
        curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(handle, CURLOPT_USERNAME, settings.user.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, settings.password.c_str());
    } else {
        curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    }

    const std::string from = "<" + message.envelopeFrom + ">";
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    // curl copies each string appended but keeps just a pointer to the list itself, so both lists
    // and the MIME tree stay in local owners until the transfer is over.
    List recipients;
    for (const std::string& address : message.envelopeTo) {
        if (!Append(recipients, "<" + address + ">")) {
            return {SmtpOutcome::Failed, curl_easy_strerror(CURLE_OUT_OF_MEMORY)};
        }
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    List headers;
    for (const std::string& header : message.headers) {
        if (!Append(headers, header)) {
            return {SmtpOutcome::Failed, curl_easy_strerror(CURLE_OUT_OF_MEMORY)};
        }
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    Mime mime = BuildMime(handle, message);
    if (!mime) {
        return {SmtpOutcome::Failed, curl_easy_strerror(CURLE_READ_ERROR)};
    }
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(handle, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);

    Progress progress{&cancel, &percent, ExpectedSize(message)};
    // curl leaves the progress callback uncalled unless NOPROGRESS is switched off.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &progress);

    // The multi interface returns between steps, which lets this loop look at the cancel flag;
    // curl_easy_perform would block until the end.
    curl_multi_add_handle(multi.get(), handle);
    int running = 1;
    CURLcode code = CURLE_OK;
    while (running > 0) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_OUT_OF_MEMORY;
            break;
        }
        if (running == 0) {
            int left = 0;
            // curl_multi_perform reports just the state of the multi handle; the transfer's own
            // result comes in this message.
            while (CURLMsg* done = curl_multi_info_read(multi.get(), &left)) {
                if (done->msg == CURLMSG_DONE) {
                    code = done->data.result;
                }
            }
            break;
        }
        // Also checked here, so a cancel is noticed after one poll interval at most, without
        // waiting for curl's next progress call.
        if (cancel.load()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
    }
    curl_multi_remove_handle(multi.get(), handle);
    if (code == CURLE_ABORTED_BY_CALLBACK && !cancel.load()) {
        // Nobody cancelled: an attachment's file could not be read on.
        return {SmtpOutcome::Failed, platform::ErrorCodeText(platform::err::DiskReadError)};
    }
    SmtpResult result = Describe(code, handle, detail);
    if (result.outcome == SmtpOutcome::Sent) {
        percent.store(100);
    }
    return result;
}

SmtpTransfer::SmtpTransfer(SmtpSettings settings, MailMessage message)
    : settings_(std::move(settings)), message_(std::move(message)) {}

// Cancelling first keeps join() from waiting for the whole transfer. A transfer that was not
// started has no thread to join.
SmtpTransfer::~SmtpTransfer() {
    cancel();
    if (worker_.joinable()) {
        worker_.join();
    }
}

// Call it once per object: assigning over a thread that is still joinable ends the program.
// `finished` runs on the worker thread and must not destroy this object, since the destructor
// would then join its own thread.
void SmtpTransfer::start(std::function<void()> finished) {
    InitialiseCurl();
    worker_ = std::thread([this, finished = std::move(finished)] {
        SmtpResult result = Run(settings_, message_, cancel_, percent_);
        {
            // The flag is set under the mutex so that waitFor() cannot miss the wake-up between
            // testing it and going to sleep. The lock is gone before the callback runs, which may
            // therefore take the mutex itself.
            std::lock_guard lock(mutex_);
            result_ = std::move(result);
            finished_.store(true);
        }
        done_.notify_all();
        if (finished) {
            finished();
        }
    });
}

// Returns false if the limit passes first, and at once with true if the result is already there.
// True does not mean that the `finished` callback has returned.
bool SmtpTransfer::waitFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, limit, [this] { return finished_.load(); });
}

} // namespace quarvel::mail
