// A stand-in for Node.js where no Node.js for musl can be had: it implements the Node-API
// functions that the add-on's binding calls, loads the add-on, initialises the module and
// calls `run` with its own arguments, as the launcher would with no manager detected. For the
// tests only; never shipped.
//
//   napi_host ADDON [ARG...]
//
// Ends with what `run` leaves: the add-on's own exit status when it ends the process, 0 when
// `run` returns undefined; 70 and a line on standard error when the add-on cannot be loaded,
// throws (code and message), or breaks the contract.
#include <dlfcn.h>
#include <node_api.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// These values index the table in napi_typeof, so a new kind needs an entry there as well.
enum Kind { kUndefined, kNull, kString, kArray, kObject, kFunction, kError };

struct Property {
  const char* name;
  napi_value value;
  struct Property* next;
};

// Values live until the process ends: a run of the add-on is the whole life of this program.
struct napi_value__ {
  // Decides which of the fields below carry meaning; the others stay zero.
  enum Kind kind;
  char* text;  // kString
  // Bytes in `text` without the closing NUL; the text may hold NULs of its own.
  size_t length;
  napi_value* items;  // kArray
  uint32_t count;
  napi_callback callback;  // kFunction
  struct Property* properties;  // kObject, kError (code, message)
};

struct napi_env__ {
  // Nothing clears this once napi_throw has set it, so the first thrown value stays until
  // fail_on_pending reports it.
  napi_value pending;  // the thrown value, or NULL
};

struct napi_callback_info__ {
  napi_value* argv;
  size_t argc;
};

// The one undefined value: main recognises it by address, so undefined must be handed out as this
// object and not made with new_value.
static struct napi_value__ undefined_value = {kUndefined};

// Does not return, which lets callers use a pointer right after the check that calls this.
static void fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fputs("napi_host: ", stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  va_end(args);
  exit(70);
}

static napi_value new_value(enum Kind kind) {
  napi_value value = calloc(1, sizeof *value);
  if (!value) fail("out of memory");
  value->kind = kind;
  return value;
}

// Copies exactly `length` bytes, so `text` need not end in a NUL; the one added here lets
// fail_on_pending print the copy with %s.
static napi_value new_string(const char* text, size_t length) {
  napi_value value = new_value(kString);
  value->text = malloc(length + 1);
  if (!value->text) fail("out of memory");
  memcpy(value->text, text, length);
  value->text[length] = '\0';
  value->length = length;
  return value;
}

// Puts the property at the head of the list without looking for an older one of the same name:
// after two settings of "code" both remain and get_property finds the later. The name is copied,
// the value is shared.
static void set_property(napi_value object, const char* name, napi_value value) {
  struct Property* property = calloc(1, sizeof *property);
  if (!property) fail("out of memory");
  *property = (struct Property){strdup(name), value, object->properties};
  object->properties = property;
}

// A missing name gives undefined rather than NULL, so callers can read the result's kind without a
// check.
static napi_value get_property(napi_value object, const char* name) {
  for (struct Property* p = object->properties; p; p = p->next) {
    if (strcmp(p->name, name) == 0) return p->value;
  }
  return &undefined_value;
}

#define CHECK_ARG(arg) \
  if (!(arg)) return napi_invalid_arg

napi_status napi_get_cb_info(napi_env env, napi_callback_info info, size_t* argc, napi_value* argv,
                             napi_value* this_arg, void** data) {
  CHECK_ARG(env && info);
  if (argc) {
    // On entry *argc is the room in argv, afterwards the number of arguments passed, so the loop
    // must come before the assignment. With room for 3 and one argument, argv[1] and argv[2]
    // become undefined and *argc becomes 1.
    for (size_t i = 0; i < *argc; ++i) argv[i] = i < info->argc ? info->argv[i] : &undefined_value;
    *argc = info->argc;
  }
  if (this_arg) *this_arg = &undefined_value;
  if (data) *data = NULL;
  return napi_ok;
}

napi_status napi_get_undefined(napi_env env, napi_value* result) {
  CHECK_ARG(env && result);
  *result = &undefined_value;
  return napi_ok;
}

napi_status napi_is_array(napi_env env, napi_value value, bool* result) {
  CHECK_ARG(env && value && result);
  *result = value->kind == kArray;
  return napi_ok;
}

napi_status napi_get_array_length(napi_env env, napi_value value, uint32_t* result) {
  CHECK_ARG(env && value && result);
  if (value->kind != kArray) return napi_array_expected;
  *result = value->count;
  return napi_ok;
}

// An index at or past the end succeeds and gives undefined; only a value that is no array is an
// error.
napi_status napi_get_element(napi_env env, napi_value object, uint32_t index, napi_value* result) {
  CHECK_ARG(env && object && result);
  if (object->kind != kArray) return napi_object_expected;
  *result = index < object->count ? object->items[index] : &undefined_value;
  return napi_ok;
}

napi_status napi_typeof(napi_env env, napi_value value, napi_valuetype* result) {
  CHECK_ARG(env && value && result);
  static const napi_valuetype types[] = {
      [kUndefined] = napi_undefined, [kNull] = napi_null,         [kString] = napi_string,
      [kArray] = napi_object,        [kObject] = napi_object,     [kFunction] = napi_function,
      [kError] = napi_object,
  };
  *result = types[value->kind];
  return napi_ok;
}

// As Node.js does it: with no buffer, the length in bytes; else as much as fits, cut at a
// byte, with a terminating NUL.
napi_status napi_get_value_string_utf8(napi_env env, napi_value value, char* buf, size_t bufsize,
                                       size_t* result) {
  CHECK_ARG(env && value);
  if (value->kind != kString) return napi_string_expected;
  if (!buf) {
    CHECK_ARG(result);
    *result = value->length;
    return napi_ok;
  }
  size_t copied = 0;
  if (bufsize > 0) {
    // One byte is kept for the NUL: "hello" with a bufsize of 4 copies 3 bytes, leaves "hel" and
    // reports 3. A bufsize of 0 writes nothing and reports 0.
    copied = value->length < bufsize - 1 ? value->length : bufsize - 1;
    memcpy(buf, value->text, copied);
    buf[copied] = '\0';
  }
  if (result) *result = copied;
  return napi_ok;
}

napi_status napi_create_string_utf8(napi_env env, const char* str, size_t length, napi_value* result) {
  // NULL passes only with length 0. NAPI_AUTO_LENGTH is not 0, so strlen below never gets NULL.
  CHECK_ARG(env && result && (str || length == 0));
  *result = new_string(str ? str : "", length == NAPI_AUTO_LENGTH ? strlen(str) : length);
  return napi_ok;
}

napi_status napi_create_error(napi_env env, napi_value code, napi_value msg, napi_value* result) {
  CHECK_ARG(env && msg && result);
  // A NULL code is allowed and leaves the property unset; both kinds are checked before anything
  // is allocated.
  if (msg->kind != kString || (code && code->kind != kString)) return napi_string_expected;
  *result = new_value(kError);
  set_property(*result, "message", msg);
  if (code) set_property(*result, "code", code);
  return napi_ok;
}

napi_status napi_throw(napi_env env, napi_value error) {
  CHECK_ARG(env && error);
  // A second throw is refused, so the first error is the one reported.
  if (env->pending) return napi_pending_exception;
  env->pending = error;
  return napi_ok;
}

napi_status napi_is_exception_pending(napi_env env, bool* result) {
  CHECK_ARG(env && result);
  *result = env->pending != NULL;
  return napi_ok;
}

// `data` is dropped, which is why napi_get_cb_info always hands back NULL for it.
napi_status napi_create_function(napi_env env, const char* utf8name, size_t length, napi_callback cb,
                                 void* data, napi_value* result) {
  CHECK_ARG(env && cb && result);
  (void)utf8name;
  (void)length;
  (void)data;
  *result = new_value(kFunction);
  (*result)->callback = cb;
  return napi_ok;
}

napi_status napi_set_named_property(napi_env env, napi_value object, const char* utf8name, napi_value value) {
  CHECK_ARG(env && object && utf8name && value);
  if (object->kind != kObject && object->kind != kError) return napi_object_expected;
  set_property(object, utf8name, value);
  return napi_ok;
}

// Called straight after each call into the add-on, before its result is looked at: after a throw
// that result means nothing. A thrown value without string properties prints as "(no code)" and
// "(no message)".
static void fail_on_pending(napi_env env, const char* when) {
  if (!env->pending) return;
  napi_value code = get_property(env->pending, "code");
  napi_value message = get_property(env->pending, "message");
  fail("%s threw %s: %s", when, code->kind == kString ? code->text : "(no code)",
       message->kind == kString ? message->text : "(no message)");
}

int main(int argc, char** argv) {
  if (argc < 2) fail("usage: napi_host ADDON [ARG...]");
  // RTLD_NOW resolves every function at load, so a Node-API function this program lacks fails here
  // by name instead of in the middle of a run.
  void* addon = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!addon) fail("%s", dlerror());
  napi_value (*init)(napi_env, napi_value) =
      (napi_value(*)(napi_env, napi_value))dlsym(addon, "napi_register_module_v1");
  if (!init) fail("%s exports no napi_register_module_v1", argv[1]);

  struct napi_env__ env = {NULL};
  napi_value exports = init(&env, new_value(kObject));
  fail_on_pending(&env, "the module's initialisation");
  if (!exports) fail("the module's initialisation gave no exports");
  // Looks in the object that init returned, which may differ from the one passed in.
  napi_value run = get_property(exports, "run");
  if (run->kind != kFunction) fail("the add-on exports no function `run`");

  napi_value args = new_value(kArray);
  // Skips this program's name and the add-on's path: with argc 4, count is 2 and argv[2] becomes
  // items[0].
  args->count = (uint32_t)(argc - 2);
  // The extra element avoids a request for zero bytes, for which calloc may return NULL and look
  // like a lack of memory.
  args->items = calloc(args->count + 1, sizeof *args->items);
  if (!args->items) fail("out of memory");
  for (int i = 2; i < argc; ++i) args->items[i - 2] = new_string(argv[i], strlen(argv[i]));
  // `run` gets a single argument, the array of strings, not one argument per string.
  struct napi_callback_info__ info = {&args, 1};
  napi_value result = run->callback(&env, &info);
  fail_on_pending(&env, "`run`");
  if (result != &undefined_value) fail("`run` returned something other than undefined");
  // Flushing here, rather than leaving it to exit, lets a failed write to standard output show in
  // the status.
  return fflush(stdout) == 0 ? 0 : 70;
}
