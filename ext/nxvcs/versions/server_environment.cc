/*
 * Reads the user, the server root, the work root and the temporary folder from environment
 * variables, keeping no copy between calls. One helper turns an unset and an empty variable alike
 * into nullopt, so a value that is present has at least one character and its back() may be taken.
 * CheckEnvironment tests the settings in a fixed order and stops at the first that fails,
 * returning that failure's code.
 */
#include "ext/nxvcs/versions/server_environment.h"

#include "api/nxapi.h"
#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/user_name.h"
#include "ext/nxvcs/versions/vc_codes.h"

namespace nxvcs {
namespace {

std::optional<std::string> Variable(const char* name) {
    const char* value = NXGETENV(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

}  // namespace

std::string UpperCaseAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::optional<std::string> GetUserId(bool upper_case) {
    std::optional<std::string> user = Variable("KESTOUSERID");
    if (user && upper_case) *user = UpperCaseUserName(*user);
    return user;
}

std::optional<std::string> GetServerDir() {
    return Variable("KESTOSERVERDIR");
}

std::optional<std::string> GetUserDir() {
    return Variable("KESTOUSERDIR");
}

std::string GetTempDir() {
    std::optional<std::string> dir = Variable("TEMP");
    if (!dir) dir = Variable("TMP");
    if (!dir) return "";
    // The value is not empty here, so back() is defined; /tmp becomes /tmp/, and /tmp/ stays as it
    // is.
    if (dir->back() != '/') dir->push_back('/');
    return *dir;
}

int CheckEnvironment() {
    if (!GetUserId(false)) {
        ShowMessageBox("You must have a KESTOUSERID environment variable to check a file in");
        return kVcNoUserId;
    }
    const int user_status = CheckUserNameForRecords();
    if (user_status != 0) return user_status;
    if (!GetServerDir()) {
        ShowMessageBox("You must have a KESTOSERVERDIR environment variable to check a file in");
        return kVcNoServerDir;
    }
    const std::optional<std::string> user_dir = GetUserDir();
    if (user_dir && user_dir->back() != '/') {
        ShowMessageBox("The KESTOUSERDIR environment variable must end in a /");
        return kVcUserDirNoSlash;
    }
    return 0;
}

}  // namespace nxvcs
