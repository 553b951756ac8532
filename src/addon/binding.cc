// The Node-API shell around `kodra::run`: registers the one export, converts the three
// JavaScript arguments and throws conversion failures back as Error objects. No logic of
// the scaffolder lives here.
#include <node_api.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/run.h"

namespace {

// Names of the napi_status values, the `code` of the errors we throw.
const char* status_name(napi_status status) {
  // Indexed by the number of the napi_status, so the order has to follow that enum:
  // napi_string_expected is 3 and gives "StringExpected".
  static const char* const kNames[] = {
      "Ok",
      "InvalidArg",
      "ObjectExpected",
      "StringExpected",
      "NameExpected",
      "FunctionExpected",
      "NumberExpected",
      "BooleanExpected",
      "ArrayExpected",
      "GenericFailure",
      "PendingException",
      "Cancelled",
      "EscapeCalledTwice",
      "HandleScopeMismatch",
      "CallbackScopeMismatch",
      "QueueFull",
      "Closing",
      "BigintExpected",
      "DateExpected",
      "ArrayBufferExpected",
      "DetachableArraybufferExpected",
      "WouldDeadlock",
      "NoExternalBuffersAllowed",
      "CannotRunJs",
  };
  // The unsigned index needs one bound check only: a status past the table, such as 24, or a
  // negative one falls back to "GenericFailure".
  auto index = static_cast<std::size_t>(status);
  return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "GenericFailure";
}

// A failed conversion: the status to report as `code` and the message.
struct Failure {
  napi_status status;
  std::string message;
};

// Throws `failure` unless an exception is already pending, which then propagates as it is.
void throw_failure(napi_env env, const Failure& failure) {
  bool pending = false;
  // When a getter on the argument array throws, for instance, the caller sees that exception and
  // not a conversion message laid over it.
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) return;
  napi_value code = nullptr;
  napi_value message = nullptr;
  napi_value error = nullptr;
  if (napi_create_string_utf8(env, status_name(failure.status), NAPI_AUTO_LENGTH, &code) != napi_ok ||
      napi_create_string_utf8(env, failure.message.data(), failure.message.size(), &message) !=
          napi_ok ||
      napi_create_error(env, code, message, &error) != napi_ok) {
    return;
  }
  napi_throw(env, error);
}

// Checks one Node-API call; on failure records the status with `message`.
#define NAPI_TRY(call, message)                   \
  do {                                            \
    napi_status napi_try_status = (call);         \
    if (napi_try_status != napi_ok) {             \
      return Failure{napi_try_status, (message)}; \
    }                                             \
  } while (false)

const char* type_name(napi_valuetype type) {
  switch (type) {
    case napi_undefined: return "undefined";
    case napi_null: return "null";
    case napi_boolean: return "boolean";
    case napi_number: return "number";
    case napi_string: return "string";
    case napi_symbol: return "symbol";
    case napi_object: return "object";
    case napi_function: return "function";
    case napi_external: return "external";
    case napi_bigint: return "bigint";
  }
  // Reached only by a value that none of the cases above names.
  return "unknown";
}

// Accepts JavaScript strings only and converts nothing: a number is refused with its type in the
// message. `what` names the argument there. The text is read in two calls, the first for its
// length and the second for its bytes.
std::optional<Failure> to_string(napi_env env, napi_value value, const std::string& what,
                                 std::string& out) {
  napi_valuetype type = napi_undefined;
  NAPI_TRY(napi_typeof(env, value, &type),
           "Expected a string for " + what + ", but its JavaScript type could not be read");
  if (type != napi_string) {
    return Failure{napi_string_expected, "Expected a string for " + what + ", but the JavaScript value is of type `" +
                                             type_name(type) + "`"};
  }
  std::size_t length = 0;
  NAPI_TRY(napi_get_value_string_utf8(env, value, nullptr, 0, &length),
           "Failed to read the string of " + what);
  // The copy ends with a NUL that counts against the buffer size: "abc" reports 3, needs 4 bytes,
  // and is cut back to 3 below. Without the extra byte the last character would be lost.
  out.resize(length + 1);
  NAPI_TRY(napi_get_value_string_utf8(env, value, out.data(), out.size(), &length),
           "Failed to read the string of " + what);
  out.resize(length);
  return std::nullopt;
}

// Undefined and null both mean absent and leave `out` untouched; an empty string is a value and is
// stored.
std::optional<Failure> to_optional_string(napi_env env, napi_value value, const std::string& what,
                                          std::optional<std::string>& out) {
  napi_valuetype type = napi_undefined;
  NAPI_TRY(napi_typeof(env, value, &type),
           "Expected a string for " + what + ", but its JavaScript type could not be read");
  if (type == napi_undefined || type == napi_null) return std::nullopt;
  std::string text;
  if (auto failure = to_string(env, value, what, text)) return failure;
  out = std::move(text);
  return std::nullopt;
}

// Owned C++ copies of the arguments, so that the run needs no JavaScript handles.
struct Arguments {
  std::vector<std::string> args;
  std::optional<std::string> bin_name;
  std::optional<std::string> detected_manager;
};

// Stops at the first failure, in argument order. `out` may be partly filled by then, so the caller
// must not use it after a failure.
std::optional<Failure> convert(napi_env env, napi_callback_info info, Arguments& out) {
  // Goes in as the room in `argv` and comes back as the number of arguments passed, which may be
  // larger; extra ones are ignored.
  std::size_t argc = 3;
  napi_value argv[3] = {nullptr, nullptr, nullptr};
  NAPI_TRY(napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr),
           "Failed to initialize napi function call.");
  // A call with one argument leaves argc at 1, so slots 1 and 2 become undefined and later count
  // as absent.
  for (std::size_t i = argc; i < 3; ++i) {
    NAPI_TRY(napi_get_undefined(env, &argv[i]), "Failed to initialize napi function call.");
  }

  bool is_array = false;
  NAPI_TRY(napi_is_array(env, argv[0], &is_array), "Failed to check given napi value is array");
  if (!is_array) return Failure{napi_invalid_arg, "Given napi value is not an array"};
  std::uint32_t length = 0;
  NAPI_TRY(napi_get_array_length(env, argv[0], &length), "Failed to get Array length");
  // No reserve: the length is the caller's word, and a sparse array may claim four billion
  // elements while holding none.
  for (std::uint32_t i = 0; i < length; ++i) {
    // A hole normally reads as undefined, which to_string refuses, so a sparse array ends the loop
    // at its first hole: ["a", , "b"] fails at `args[1]`.
    napi_value element = nullptr;
    NAPI_TRY(napi_get_element(env, argv[0], i, &element),
             "Failed to get element with index `" + std::to_string(i) + "`");
    std::string text;
    if (auto failure = to_string(env, element, "`args[" + std::to_string(i) + "]`", text)) {
      return failure;
    }
    out.args.push_back(std::move(text));
  }
  if (auto failure = to_optional_string(env, argv[1], "`binName`", out.bin_name)) return failure;
  if (auto failure = to_optional_string(env, argv[2], "`detectedManager`", out.detected_manager)) {
    return failure;
  }
  return std::nullopt;
}

#undef NAPI_TRY

// All arguments are converted before kodra::run starts, so a bad one throws without anything
// having run. After a failure the returned nullptr carries no meaning; the exception does.
napi_value run_callback(napi_env env, napi_callback_info info) {
  Arguments arguments;
  if (auto failure = convert(env, info, arguments)) {
    throw_failure(env, *failure);
    return nullptr;
  }
  kodra::run(std::move(arguments.args), std::move(arguments.bin_name),
             std::move(arguments.detected_manager));
  napi_value undefined = nullptr;
  if (napi_status status = napi_get_undefined(env, &undefined); status != napi_ok) {
    throw_failure(env, Failure{status, "Failed to create napi undefined value"});
    return nullptr;
  }
  return undefined;
}

// The export table, filled by static constructors before the module is initialised.
struct ExportEntry {
  const char* name;
  // Called once an environment exists, because a napi_value belongs to one and the static
  // constructors run without any.
  napi_status (*create)(napi_env env, napi_value* result);
  const char* failure_message;
};

constexpr std::size_t kMaxExports = 4;
// Plain zero-initialised storage, ready before any constructor function runs; a container with a
// constructor of its own might be set up after the registration and lose it.
ExportEntry g_exports[kMaxExports];
std::size_t g_export_count = 0;

napi_status create_run(napi_env env, napi_value* result) {
  // The 3 is the length of the name "run", not the number of arguments.
  return napi_create_function(env, "run", 3, run_callback, nullptr, result);
}

// Runs while the library is being loaded, taking slot 0 and raising the count to 1.
__attribute__((constructor)) void register_run_export() {
  g_exports[g_export_count++] = {"run", create_run, "Failed to register function `run`"};
}

}  // namespace

// The host finds this function by its exact name, hence the C linkage and default visibility. It
// only reads the table, so each further environment, such as a worker thread's, gets function
// values of its own.
extern "C" __attribute__((visibility("default"))) napi_value napi_register_module_v1(
    napi_env env, napi_value exports) {
  for (std::size_t i = 0; i < g_export_count; ++i) {
    const ExportEntry& entry = g_exports[i];
    napi_value value = nullptr;
    napi_status status = entry.create(env, &value);
    // Attaches the value only if it was created; either failure ends in the same check below.
    if (status == napi_ok) status = napi_set_named_property(env, exports, entry.name, value);
    if (status != napi_ok) {
      throw_failure(env, Failure{status, entry.failure_message});
      return nullptr;
    }
  }
  return exports;
}
