#include "core/modRegistry.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/modSettings.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/text/CodePage.h"

namespace qv {

namespace {

// First buffer size of a read; a longer value is read again with the size the registry reports,
// so that no value is hidden for being long (a long custom error-handler template, say).
constexpr unsigned long kFirstBufferSize = 2048;
// Bounds the re-reads of a value that keeps growing under us (another process writing it).
constexpr int kMaxReads = 8;

// No handle outlives the call that opened it.
class OpenKey {
 public:
  OpenKey() = default;
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() {
    if (handle_ != 0) reg::RegCloseKey(handle_);
  }
  reg::HKEY* put() { return &handle_; }
  reg::HKEY get() const { return handle_; }

 private:
  reg::HKEY handle_ = 0;
};

// The wrappers absorb every failure, a VB error or a library one; only the person's DriverStop
// goes on.
template <class T, class Body>
T Absorb(T fallback, Body&& body) {
  try {
    return body();
  } catch (const vb::DriverStop&) {
    throw;
  } catch (...) {
    return fallback;
  }
}

std::string DwordText(const std::vector<unsigned char>& data, unsigned long size) {
  std::uint32_t value = 0;
  for (unsigned long i = 0; i < 4 && i < size; ++i) value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
  std::string text = std::to_string(value);
  if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
  return text;
}

std::string HexText(const std::vector<unsigned char>& data, unsigned long size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(size * 2);
  for (unsigned long i = 0; i < size; ++i) {
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 0x0F];
  }
  return text;
}

bool IsStringType(unsigned long type) {
  return type == reg::REG_SZ || type == reg::REG_EXPAND_SZ || type == reg::REG_MULTI_SZ;
}

// String data as stored, less the terminating NUL that the stored length counts. Data without one
// (written by another program) keeps its last character.
std::string StringText(const std::vector<unsigned char>& data, unsigned long size) {
  if (size > 0 && data[size - 1] == 0) --size;
  return std::string(reinterpret_cast<const char*>(data.data()), size);
}

bool IsValidKeyName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && vb::FindFirstOfByCharacter(name, "\\") == std::string_view::npos;
}

}  // namespace

std::string GetRegistryValue(reg::HKEY rootKey, std::string_view subKey, std::string_view valueName) {
  return Absorb(std::string(NotFound), [&] {
    OpenKey key;
    if (reg::RegOpenKeyEx(rootKey, std::string(subKey), 0, reg::KEY_QUERY_VALUE, key.put()) !=
        reg::ERROR_SUCCESS)
      return std::string(NotFound);
    std::vector<unsigned char> data(kFirstBufferSize);
    unsigned long type = 0;
    unsigned long size = 0;
    long result = reg::ERROR_MORE_DATA;
    for (int read = 0; read < kMaxReads && result == reg::ERROR_MORE_DATA; ++read) {
      size = static_cast<unsigned long>(data.size());
      result = reg::RegQueryValueEx(key.get(), std::string(valueName), nullptr, &type, data.data(), &size);
      if (result == reg::ERROR_MORE_DATA) data.resize(std::max<std::size_t>(size, data.size() * 2));
    }
    if (result != reg::ERROR_SUCCESS) return std::string(NotFound);
    if (type == reg::REG_DWORD) return DwordText(data, size);
    if (type == reg::REG_BINARY) return HexText(data, size);
    return StringText(data, size);
  });
}

namespace {

bool WriteValue(reg::HKEY rootKey, std::string_view subKey, std::string_view valueName, unsigned long type,
                const std::vector<unsigned char>& data) {
  OpenKey key;
  unsigned long disposition = 0;
  if (reg::RegCreateKeyEx(rootKey, std::string(subKey), 0, std::string(), reg::REG_OPTION_NON_VOLATILE, reg::KEY_ALL_ACCESS, nullptr,
                          key.put(), &disposition) != reg::ERROR_SUCCESS)
    return false;
  const long result = reg::RegSetValueEx(key.get(), std::string(valueName), 0, type, data.data(),
                                         static_cast<unsigned long>(data.size()));
  if (result != reg::ERROR_SUCCESS) return false;
  return reg::RegFlushKey(key.get()) == reg::ERROR_SUCCESS;
}

std::vector<unsigned char> DwordData(long value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
          static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

// Every string is stored with its terminating NUL, so that it reads back unchanged, the empty
// text included.
std::vector<unsigned char> StringData(std::string_view text) {
  std::vector<unsigned char> data(text.begin(), text.end());
  data.push_back(0);
  return data;
}

}  // namespace

bool SetRegistryValue(reg::HKEY rootKey, std::string_view subKey, std::string_view valueName, long valueType,
                      std::string_view value) {
  return Absorb(false, [&] {
    if (valueType == reg::REG_DWORD)
      return WriteValue(rootKey, subKey, valueName, reg::REG_DWORD, DwordData(vb::CLng(value)));
    return WriteValue(rootKey, subKey, valueName, reg::REG_SZ, StringData(value));
  });
}

bool SetRegistryValue(reg::HKEY rootKey, std::string_view subKey, std::string_view valueName, long valueType,
                      long long value) {
  return Absorb(false, [&] {
    if (valueType == reg::REG_DWORD) {
      // CLng of the value: outside the signed 32-bit range is an overflow, and nothing is written.
      if (value < -2147483648LL || value > 2147483647LL) vb::Raise(vb::vbErrOverflow);
      return WriteValue(rootKey, subKey, valueName, reg::REG_DWORD, DwordData(static_cast<long>(value)));
    }
    return WriteValue(rootKey, subKey, valueName, reg::REG_SZ, StringData(std::to_string(value)));
  });
}

std::string EnumRegistryKey(reg::HKEY rootKey, std::string_view subKey, long index) {
  return Absorb(std::string(NotFound), [&] {
    OpenKey key;
    if (index < 0 ||
        reg::RegOpenKeyEx(rootKey, std::string(subKey), 0, reg::KEY_ENUMERATE_SUB_KEYS, key.put()) !=
            reg::ERROR_SUCCESS)
      return std::string(NotFound);
    std::vector<char> name(kFirstBufferSize);
    long result = reg::ERROR_MORE_DATA;
    unsigned long size = 0;
    for (int read = 0; read < kMaxReads && result == reg::ERROR_MORE_DATA; ++read) {
      size = static_cast<unsigned long>(name.size());
      result = reg::RegEnumKeyEx(key.get(), static_cast<unsigned long>(index), name.data(), &size, nullptr,
                                 nullptr, nullptr, nullptr);
      if (result == reg::ERROR_MORE_DATA) name.resize(name.size() * 2);
    }
    if (result != reg::ERROR_SUCCESS) return std::string(NotFound);
    const std::string text(name.data(), std::min<std::size_t>(size, name.size()));
    return text.substr(0, text.find('\0'));
  });
}

std::array<std::string, 3> EnumRegistryValue(reg::HKEY rootKey, std::string_view subKey, long index) {
  // Past the end the caller sees the data element only; the other two keep what an untouched
  // enumeration leaves: type 0 and the blank name buffer.
  const std::array<std::string, 3> notFound{"0", std::string(kFirstBufferSize, ' '), std::string(NotFound)};
  return Absorb(notFound, [&] {
    OpenKey key;
    if (index < 0 || reg::RegOpenKeyEx(rootKey, std::string(subKey), 0, reg::KEY_QUERY_VALUE,
                                       key.put()) != reg::ERROR_SUCCESS)
      return notFound;
    std::vector<char> name(kFirstBufferSize);
    std::vector<unsigned char> data(kFirstBufferSize);
    unsigned long type = 0;
    unsigned long nameSize = 0;
    unsigned long dataSize = 0;
    long result = reg::ERROR_MORE_DATA;
    for (int read = 0; read < kMaxReads && result == reg::ERROR_MORE_DATA; ++read) {
      nameSize = static_cast<unsigned long>(name.size());
      dataSize = static_cast<unsigned long>(data.size());
      result = reg::RegEnumValue(key.get(), static_cast<unsigned long>(index), name.data(), &nameSize, nullptr,
                                 &type, data.data(), &dataSize);
      if (result == reg::ERROR_MORE_DATA) {
        // The registry reports the data size it needs but not the name's; grow both.
        data.resize(std::max<std::size_t>(dataSize, data.size() * 2));
        name.resize(name.size() * 2);
      }
    }
    if (result != reg::ERROR_SUCCESS) return notFound;
    std::string text;
    if (type == reg::REG_DWORD)
      text = DwordText(data, dataSize);
    else if (IsStringType(type))
      text = StringText(data, dataSize);
    else  // binary and other raw data come whole, byte for byte
      text.assign(reinterpret_cast<const char*>(data.data()), dataSize);
    return std::array<std::string, 3>{std::to_string(type),
                                      std::string(name.data(), std::min<std::size_t>(nameSize, name.size())),
                                      std::move(text)};
  });
}

void DeleteRegistryKey(reg::HKEY rootKey, std::string_view subKey) {
  Absorb(0, [&] { return static_cast<int>(reg::RegDeleteKey(rootKey, std::string(subKey))); });
}

void DeleteRegistryValue(reg::HKEY rootKey, std::string_view subKey, std::string_view valueName) {
  Absorb(0, [&] {
    OpenKey key;
    if (reg::RegOpenKeyEx(rootKey, std::string(subKey), 0, reg::KEY_SET_VALUE, key.put()) !=
        reg::ERROR_SUCCESS)
      return 0;
    return static_cast<int>(reg::RegDeleteValue(key.get(), std::string(valueName)));
  });
}

void DeleteRegistryTree(reg::HKEY rootKey, std::string_view subKey) {
  // The registry itself reads "A\B\" as "A\B": a path built from an empty project or control name
  // would delete the whole subtree above it.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = vb::FindFirstOfByCharacter(subKey, "\\", start);
    const std::string_view segment = subKey.substr(start, end == std::string_view::npos ? end : end - start);
    if (!IsValidKeyName(segment))
      vb::Raise(vb::vbErrInvalidProcedureCall, {},
                "Refused to delete the registry key \"" + std::string(subKey) +
                    "\": its path has an empty, \".\" or \"..\" key name.");
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  Absorb(0, [&] { return static_cast<int>(reg::SHDeleteKey(rootKey, std::string(subKey))); });
}

std::string SettingsRootPath() { return "SOFTWARE\\VB and VBA Program Settings\\" + gstrAppName; }

void CheckKeyName(std::string_view name) {
  if (!IsValidKeyName(name))
    vb::Raise(vb::vbErrInvalidProcedureCall, {},
              "Invalid registry key name \"" + std::string(name) +
                  "\": a key name must not be empty, \".\" or \"..\", nor contain \"\\\".");
}

std::string SettingsSubkeyPath(std::string_view subtree, std::initializer_list<std::string_view> names) {
  std::string path = SettingsRootPath();
  path.append("\\").append(subtree);
  for (std::string_view name : names) {
    CheckKeyName(name);
    path.append("\\").append(name);
  }
  return path;
}

}  // namespace qv
