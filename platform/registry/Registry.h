// The registry: the advapi32 calls the add-in makes, with Win32's names, argument order, results
// and error codes, over one SQLite file that outlives every process using it.
//
// Keys and value names compare without regard to case (Windows-1252 rules) and keep the case they
// were first written in; blanks are part of a name. Enumeration by index follows creation order:
// a rewritten value keeps its place, a new one comes last, a deleted one leaves no gap.
// Every call that changes something is one transaction, durable when the call returns, unless it
// runs inside a reg::Transaction, which then decides.
//
// The calls return error codes and never throw, with one exception: the first call that needs the
// store opens it, and a store that can't be opened (not ours, damaged, unreadable) throws the
// vb::VbError that OpenStore would.
//
// All calls belong to one thread, as they do in the IDE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "vbrt/NamesOnDisk.h"

namespace reg {

using HKEY = std::uintptr_t;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr HKEY HKEY_USERS = 0x80000003;

inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_INVALID_PARAMETER = 87;
inline constexpr long ERROR_BAD_PATHNAME = 161;
inline constexpr long ERROR_MORE_DATA = 234;
inline constexpr long ERROR_NO_MORE_ITEMS = 259;
inline constexpr long ERROR_NOACCESS = 998;
inline constexpr long ERROR_BADDB = 1009;
inline constexpr long ERROR_KEY_DELETED = 1018;
// A text value written in another code page holds a character the page in force lacks.
inline constexpr long ERROR_NO_UNICODE_TRANSLATION = 1113;

inline constexpr unsigned long REG_NONE = 0;
inline constexpr unsigned long REG_SZ = 1;
inline constexpr unsigned long REG_EXPAND_SZ = 2;
inline constexpr unsigned long REG_BINARY = 3;
inline constexpr unsigned long REG_DWORD = 4;
inline constexpr unsigned long REG_MULTI_SZ = 7;
inline constexpr unsigned long REG_QWORD = 11;

inline constexpr unsigned long KEY_QUERY_VALUE = 0x0001;
inline constexpr unsigned long KEY_SET_VALUE = 0x0002;
inline constexpr unsigned long KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr unsigned long KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr unsigned long KEY_NOTIFY = 0x0010;
inline constexpr unsigned long KEY_CREATE_LINK = 0x0020;
inline constexpr unsigned long KEY_READ = 0x20019;
inline constexpr unsigned long KEY_WRITE = 0x20006;
inline constexpr unsigned long KEY_ALL_ACCESS = 0xF003F;
inline constexpr unsigned long MAXIMUM_ALLOWED = 0x02000000;

inline constexpr unsigned long REG_OPTION_NON_VOLATILE = 0;
inline constexpr unsigned long REG_CREATED_NEW_KEY = 1;
inline constexpr unsigned long REG_OPENED_EXISTING_KEY = 2;

// How deep keys may nest below a hive, as in the registry itself. Creating a key deeper than that
// fails with ERROR_INVALID_PARAMETER (SaveSetting: error 5), and an import refuses one.
inline constexpr size_t kMaxKeyDepth = 512;

struct FILETIME {
  unsigned long dwLowDateTime = 0;
  unsigned long dwHighDateTime = 0;
};

long RegOpenKeyEx(HKEY key, const std::string& subKey, unsigned long options, unsigned long samDesired,
                  HKEY* result);
long RegCreateKeyEx(HKEY key, const std::string& subKey, unsigned long reserved, const std::string& className,
                    unsigned long options, unsigned long samDesired, void* security, HKEY* result,
                    unsigned long* disposition);
// The old forms: full access, and an empty subKey hands back the key passed in.
long RegCreateKey(HKEY key, const std::string& subKey, HKEY* result);
long RegOpenKey(HKEY key, const std::string& subKey, HKEY* result);

// data may be null to ask the size. A buffer smaller than the value gives ERROR_MORE_DATA and the
// size needed. REG_SZ data includes its terminating NUL, as Win32 stores it. Text written in
// another code page comes in the page in force; one holding a character that page lacks gives
// ERROR_NO_UNICODE_TRANSLATION (RegEnumValue too, at its index).
long RegQueryValueEx(HKEY key, const std::string& valueName, unsigned long* reserved, unsigned long* type,
                     unsigned char* data, unsigned long* dataSize);
long RegSetValueEx(HKEY key, const std::string& valueName, unsigned long reserved, unsigned long type,
                   const unsigned char* data, unsigned long dataSize);

// nameSize: in, the buffer's size in characters; out, the name's length without its NUL.
long RegEnumKeyEx(HKEY key, unsigned long index, char* name, unsigned long* nameSize,
                  unsigned long* reserved = nullptr, char* className = nullptr, unsigned long* classSize = nullptr,
                  FILETIME* lastWriteTime = nullptr);
long RegEnumKey(HKEY key, unsigned long index, char* name, unsigned long nameSize);
// On any failure neither name nor type nor data is touched; ERROR_MORE_DATA reports the data size
// needed when the data buffer was the one too small.
long RegEnumValue(HKEY key, unsigned long index, char* name, unsigned long* nameSize, unsigned long* reserved,
                  unsigned long* type, unsigned char* data, unsigned long* dataSize);

long RegDeleteValue(HKEY key, const std::string& valueName);
// Only a key without subkeys; one that has some stays and gives ERROR_ACCESS_DENIED, as on NT.
long RegDeleteKey(HKEY key, const std::string& subKey);
// The key with everything below it.
long SHDeleteKey(HKEY key, const std::string& subKey);
long RegFlushKey(HKEY key);
long RegCloseKey(HKEY key);

// Store control. OpenStore switches every later call to the file (creating it, mode 0600, when it
// does not exist) and closes the one before; handles opened on the old store become invalid.
// A file that is not a registry database, or a damaged one, raises vb::VbError naming the file and
// is left as it was.
void OpenStore(const std::filesystem::path& path);
void OpenStore(const vb::TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: vb::HostPath
// The file in use, or the one the first call will open: $QORVANETTE_REGISTRY, else
// $XDG_DATA_HOME/qorvanette/registry.db, else ~/.local/share/qorvanette/registry.db.
std::filesystem::path StorePath();

// Makes the calls inside it one transaction: Commit() keeps them, leaving the scope without it
// (an exception, an early return) undoes them all. Nests.
class Transaction {
 public:
  Transaction();
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  bool open_ = true;
};

// The subtree at keyPath ("HKEY_CURRENT_USER\Software\...", or HKCU, HKLM, HKCR, HKU) as REGEDIT4
// text, keys and values in creation order. Error 5 when the key does not exist.
std::string ExportKey(const std::string& keyPath);
// Loads REGEDIT4 text, all of it or (on an error, raised as 5 naming the line) none of it.
void ImportText(const std::string& text);

}  // namespace reg
