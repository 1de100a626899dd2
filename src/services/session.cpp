#include "services/session.h"

#include <fmt/core.h>

#include <utility>

#include "platform/platform.h"
#include "platform/text.h"
#include "services/errors.h"
#include "services/host_edition.h"
#include "services/qb_edition.h"
#include "services/settings.h"
#include "services/state.h"
#include "ui/messages.h"

namespace plqb {
namespace {

constexpr const char* kAppId = "PLCLIENT";

constexpr std::int32_t kOtherFileIsOpen = Hresult(0x80040406);
constexpr std::int32_t kWaitingForInput = Hresult(0x80040414);
constexpr std::int32_t kNoFileNamed = Hresult(0x80040416);
constexpr std::int32_t kNoFileOpen = Hresult(0x80040417);
constexpr std::int32_t kNoPermission = Hresult(0x80040418);
constexpr std::int32_t kNoAutoLogon = Hresult(0x8004041D);

constexpr std::string_view kOlderVersionText =
    "You are using an older version of QuickBooks. This\r\n"
    "application requires QuickBooks 2002 Pro or better\r\n"
    "version. If you are using QuickBooks 2002 Pro,\r\n"
    "please make sure you have downloaded the latest free\r\n"
    "update from Intuit's web site at www.quickbooks.com, or\r\n"
    "simply click on the Update option on your QuickBook's\r\n"
    "File menu.\r\n\r\n";

OpenMode ModeOf(bool singleUser) {
    return singleUser ? OpenMode::SingleUser : OpenMode::DontCare;
}

Button AskWithHelp(std::string text, unsigned style, std::string title) {
    return TheDesktop().ShowMessage(
        {std::move(text), style | box::kHelpButton, std::move(title), g_strHelpFilePath, g_intHelpID});
}

std::string ProblemText(const Error& error, const std::string& companyFile) {
    const std::string closing =
        "\r\nIf you are unable to resolve this problem, please\r\ncontact technical support.\r\n";
    switch (error.Number()) {
        case kOtherFileIsOpen:
            return fmt::format(
                "Can't open the previously opened QuickBooks Company File,\r\n\"{}\"\r\n"
                "Click \"Retry\" to use the currently opened QuickBooks Company File\r\n{}",
                companyFile, closing);
        case kWaitingForInput:
            return "QuickBooks is waiting for an input from you.\r\n"
                   "Please respond to the QuickBooks application before continuing.\r\n";
        case kNoPermission:
            return fmt::format(
                "You have not given permission to access the QuickBooks Company file,\r\n\"{}\"\r\n"
                "Please run QuickBooks, open this company file and give the permission for\r\n"
                "this application to access this Company file.\r\n{}",
                companyFile, closing);
        case kNoAutoLogon:
            return "The application was unable to log on to QuickBooks, because you have not\r\n"
                   "given it \"Auto-Logon\" permission.\r\n"
                   "Please open QuickBooks and make sure you have allowed this application to\r\n"
                   "log on automatically.\r\n" +
                   closing;
        default:
            return fmt::format(
                "Unable to establish connection with your QuickBooks\r\n"
                "database. Please make sure that you have started\r\n"
                "QuickBooks and opened your Company file.\r\n\r\n"
                "The following error has occured: -\r\nError # {}\r\n{}\r\n{}",
                error.Number(), error.Description(), closing);
    }
}

/// Whether the host has asked that a failure to begin the session be given up without a question.
bool GivesUpSilently() {
    return OrOnError(false, [] { return Value(gf_GetRegSetting("KX80", "GENERAL", "QB_MNUSUBSCRIBE", "0")).Bool(); });
}

/// After a failed attempt: the company file to try next, or nothing when the user gives up.
std::optional<std::string> NextFileToTry(const Error& error, const std::string& tried) {
    if (error.Number() == kNoFileNamed || error.Number() == kNoFileOpen) {
        const std::string last = OrOnError(std::string(), LastCompanyFile);
        std::string picked = gf_OpenFile(IsBlank(last) ? TheSystem().LibraryFolder() : last);
        return picked.empty() ? std::nullopt : std::optional(std::move(picked));
    }
    if (GivesUpSilently() ||
        AskWithHelp(ProblemText(error, tried), box::kRetryCancel | box::kInformation, "Problem") != Button::Retry) {
        return std::nullopt;
    }
    return error.Number() == kOtherFileIsOpen ? std::string() : tried;
}

bool BeginSession(SessionManager& manager, OpenMode mode) {
    if (IgnoringErrors([&] { manager.BeginSession({}, mode); })) return true;

    for (std::optional<std::string> file = OrOnError(std::string(), LastCompanyFile); file;) {
        try {
            manager.BeginSession(*file, mode);
            return true;
        } catch (const Error& error) {
            file = NextFileToTry(error, *file);
        }
    }
    return false;
}

/// Syncing with other books than last time would add every record anew, so the user has to agree to it.
bool AcceptsCompanyFile(const std::string& current) {
    const std::string last = LastCompanyFile();
    if (IsBlank(last) || EqualsNoCase(Trim(current), Trim(last))) return true;
    return AskYesNo(fmt::format("The QuickBooks data file you are currently trying to Sync\r\n"
                                "data with is different than the one you synced with last time.\r\n\r\n"
                                "Current File:\r\n{}\r\n\r\nLast time you synced with this file:\r\n{}\r\n\r\n"
                                "Are you sure you want to Sync with this data file?\r\n",
                                current, last),
                    box::kQuestion, "Warning");
}

void BackUp(const std::string& companyFile) {
    std::string made;
    std::string failed;
    TheDesktop().SetPointer(Pointer::Hourglass);
    for (const std::string& file : {companyFile, gf_GetRegSetting("KX80", "", "Database", "")}) {
        const std::string copy = file + "_KXB.bak";
        if (!file.empty() && IgnoringErrors([&] { TheSystem().Copy(file, copy); })) {
            made += copy + "\r\n";
        } else {
            failed +=
                (file.empty() ? fmt::format("The {} data file (its location is not known)", g_varProductName) : file) +
                "\r\n";
        }
    }
    TheDesktop().SetPointer(Pointer::Default);

    if (failed.empty()) {
        Inform("Backup completed! File Locations:\r\n\r\n" + made, "Back Complete");
    } else {
        MsgBox("No backup could be made of:\r\n\r\n" + failed + (made.empty() ? "" : "\r\nBacked up:\r\n\r\n" + made),
               box::kExclamation, "Warning");
    }
}

void OfferBackupOnce(const std::string& companyFile) {
    if (!EqualsNoCase(ReadSetting("GENERAL", "FIRST_TIME", "True"), "True")) return;
    const std::string offer = fmt::format(
        "It appears you are using QuickBooks data integration for the\r\n"
        "first time. It is recommended that you backup your QuickBooks\r\n"
        "and  {} data files.\r\n\r\nWould you like to backup your data files Now?\r\n",
        g_varProductName);
    if (AskWithHelp(offer, box::kYesNo | box::kQuestion, "Backup QB Data file?") == Button::Yes) BackUp(companyFile);
    WriteSetting("GENERAL", "FIRST_TIME", "False");
}

bool OpenSession(SessionManager& manager, OpenMode mode) {
    if (manager.GetVersion().major < 3) {
        Inform(kOlderVersionText, "Message");
        return false;
    }
    manager.OpenConnection(kAppId, g_strAppName);
    if (!BeginSession(manager, mode)) return false;

    const std::string companyFile = manager.GetCurrentCompanyFileName();
    if (!AcceptsCompanyFile(companyFile)) return false;
    WriteSetting("GENERAL", "QBDBPath", companyFile);
    OfferBackupOnce(companyFile);
    return true;
}

/// Closes whatever the manager has got as far as opening.
void AbandonSessionManager() {
    if (const auto manager = std::move(g_objSessionManager)) {
        IgnoringErrors([&] { manager->EndSession(); });
        IgnoringErrors([&] { manager->CloseConnection(); });
    }
}

/// True when there was none, or it closed cleanly.
bool CloseRequestProcessor() {
    const auto processor = std::move(g_objRequestProcessor);
    const std::string ticket = std::exchange(g_strTicket, {});
    if (!processor) return true;
    const bool ended = IgnoringErrors([&] { processor->EndSession(ticket); });
    return IgnoringErrors([&] { processor->CloseConnection(); }) && ended;
}

bool OpenRequestProcessor(OpenMode mode) {
    CloseRequestProcessor();
    const bool opened = IgnoringErrors([&] {
        g_objRequestProcessor = ThePlatform().quickBooks.CreateRequestProcessor();
        g_objRequestProcessor->OpenConnection(kAppId, g_strAppName);
        g_strTicket = g_objRequestProcessor->BeginSession({}, mode);
    });
    if (!opened) CloseRequestProcessor();
    return opened;
}

bool Connect(bool singleUser) {
    if (!g_objSessionManager) {
        if (!StartQBSession(true, singleUser)) return false;
        if (!GetQBEditionAndVersion(*g_objSessionManager)) {
            AbandonSessionManager();  // or the next connect would go on without an edition
            return false;
        }
    }
    return !IsQbxmlWay() || OpenRequestProcessor(ModeOf(singleUser));
}

bool Disconnect() {
    const bool wasConnected = g_objSessionManager != nullptr;
    const bool processorClosed = CloseRequestProcessor();
    return StartQBSession(false, false) && processorClosed && wasConnected;
}

}  // namespace

bool ConnectQBSession(bool connect, bool singleUser) {
    return connect ? Connect(singleUser) : Disconnect();
}

bool StartQBSession(bool start, bool singleUser) {
    if (start == (g_objSessionManager != nullptr)) return true;

    const bool done = OrReport({"StartQBSession"}, false, [&] {
        if (start) {
            g_strAppName = AppNameOf(ProductNameOfDatabase());
            g_objSessionManager = ThePlatform().quickBooks.CreateSessionManager();
            return OpenSession(*g_objSessionManager, ModeOf(singleUser));
        }
        g_objSessionManager->EndSession();
        g_objSessionManager->CloseConnection();
        g_objSessionManager.reset();
        return true;
    });
    if (!done) AbandonSessionManager();
    return done;
}

std::string gf_OpenFile(const std::string& initialFolder) {
    try {
        std::string path = TheDesktop().PickFile({.title = "Open QuickBooks File",
                                                  .filterName = "QuickBooks Files (*.qbw)",
                                                  .filterPattern = "*.qbw",
                                                  .initialFolder = initialFolder});
        DoEvents();
        return path;
    } catch (const Error& error) {
        MsgBox(fmt::format(
            "An unknown Error occurred in gf_OpenFile.\n Please contact software vendor.  Error Num: {} \n{}",
            error.Number(), error.Description()));
        return {};
    }
}

std::string LastCompanyFile() {
    return ReadSetting("GENERAL", "QBDBPath");
}

}  // namespace plqb
