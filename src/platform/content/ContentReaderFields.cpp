// Field values of a content file, read by the kind of the field's descriptor: numbers, vectors,
// colours, rotations, enums by name, arrays, nested records, references and event lists.
#include <fmt/format.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/content/ContentReader.h"
#include "platform/core/Events.h"

namespace tw::content {
namespace {

// Converts JSON values into typed memory. ReadFields and ReadRecord look up a field by its key,
// get its address from the accessor and pass both to ReadValue, which switches on the kind and
// writes through the raw pointer; arrays and records recurse into it. The descriptor must
// therefore match the memory behind the pointer. A value is stored first and checked afterwards,
// so a failure leaves the target partly written. Non-null references and event calls are queued in
// refs_ and calls_ with their destination and path, and those destinations must stay in place
// until Resolve or ResolveSome has handled them.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA"; false if malformed.
bool ParseHexColor(const std::string& s, Color* out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float ch[4] = {1, 1, 1, 1};
  // "#FF8000" has size 7, so i runs from 0 to 2 and gives 1, 128/255 (about 0.502) and 0, while
  // alpha keeps its 1. With 9 characters a fourth round sets alpha.
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  *out = Color(ch[0], ch[1], ch[2], ch[3]);
  return true;
}

std::string EnumNames(const TypeDesc& d) {
  std::string s;
  for (auto& [n, v] : d.enumValues) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// The enum's C++ type is unknown here, so the value is cut to the given width and its bytes are
// copied. Signed types serve unsigned enums too: 200 in one byte is stored as 0xC8, which reads
// back as 200. Widths other than 1, 2 and 8 are written as 4 bytes.
void WriteEnum(void* dst, int bytes, long long v) {
  switch (bytes) {
    case 1: {
      auto x = static_cast<std::int8_t>(v);
      std::memcpy(dst, &x, 1);
      break;
    }
    case 2: {
      auto x = static_cast<std::int16_t>(v);
      std::memcpy(dst, &x, 2);
      break;
    }
    case 8: {
      auto x = static_cast<std::int64_t>(v);
      std::memcpy(dst, &x, 8);
      break;
    }
    default: {
      auto x = static_cast<std::int32_t>(v);
      std::memcpy(dst, &x, 4);
      break;
    }
  }
}

const char* ExpectedVector(Kind k) {
  switch (k) {
    case Kind::Vec2:
      return "expected [x, y]";
    case Kind::Vec3:
      return "expected [x, y, z]";
    default:
      return "expected [x, y, z, w]";
  }
}

}  // namespace

// Reads the value back from the field, so it must run after ReadValue has stored it. Both limits
// are allowed values, and a range on a kind other than Int or Float has no effect.
void ContentReader::CheckRange(const FieldInfo& f, const void* value) {
  if (!f.ranged) return;
  double v = 0;
  if (f.type->kind == Kind::Int)
    v = *static_cast<const int*>(value);
  else if (f.type->kind == Kind::Float)
    v = *static_cast<const float*>(value);
  else
    return;
  if (v >= f.minValue && v <= f.maxValue) return;
  Fail(fmt::format("{} is outside the allowed range {} to {}", v, f.minValue, f.maxValue));
}

float ContentReader::ReadFloat(const Json& v, const char* expected) {
  if (!v.is_number()) Fail(fmt::format("{}, got {}", expected, Describe(v)));
  double d = v.get<double>();
  // Tested as a double, before narrowing: 1e39 is a finite double but lies beyond FLT_MAX (about
  // 3.4e38), and converting it to float would be undefined.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
    Fail(fmt::format("number {} is out of range", v.dump()));
  return static_cast<float>(d);
}

void ContentReader::ReadFloats(const Json& v, float* out, int n, const char* expected) {
  if (!v.is_array() || v.size() != static_cast<std::size_t>(n))
    Fail(fmt::format("{}, got {}", expected, Describe(v)));
  for (int i = 0; i < n; ++i) {
    // The index becomes part of the path, so an error names the bad element and not just the
    // array.
    PathStep step(path, static_cast<std::size_t>(i));
    out[i] = ReadFloat(v[static_cast<std::size_t>(i)], "expected a number");
  }
}

// Fields that are not named keep the value they have, which lets an override change one field of a
// copied component. The key "//" is skipped as a comment; other unknown keys are errors.
void ContentReader::ReadFields(const Json& fields, const TypeInfo& type, void* owner) {
  if (!fields.is_object())
    Fail(fmt::format("expected an object of {} field values, got {}", type.name, Describe(fields)));
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (it.key() == "//") continue;
    PathStep step(path, it.key());
    const FieldInfo* f = type.FindField(it.key());
    if (!f) Fail(fmt::format("{} has no field {}", type.name, Quote(it.key())));
    ReadValue(it.value(), *f->type, f->access(owner));
    CheckRange(*f, f->access(owner));
  }
  // Runs after the loop, so a rule across several fields does not depend on key order, and it runs
  // for an empty object too. Non-null references are still queued at this point, so the check sees
  // their former values.
  if (type.check)
    if (std::string problem = type.check(owner); !problem.empty()) Fail(problem);
}

// Same walk as ReadFields, but driven by a TypeDesc, as a record lies inside a field or an array
// element.
void ContentReader::ReadRecord(const Json& v, const TypeDesc& d, void* dst) {
  std::string name = d.name.empty() ? "record" : d.name;
  if (!v.is_object())
    Fail(fmt::format("expected an object of {} fields, got {}", name, Describe(v)));
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it.key() == "//") continue;
    PathStep step(path, it.key());
    const FieldInfo* f = d.FindField(it.key());
    if (!f) Fail(fmt::format("{} has no field {}", name, Quote(it.key())));
    ReadValue(it.value(), *f->type, f->access(dst));
    CheckRange(*f, f->access(dst));
  }
  if (d.check)
    if (std::string problem = d.check(dst); !problem.empty()) Fail(problem);
}

void ContentReader::ReadValue(const Json& v, const TypeDesc& d, void* dst) {
  switch (d.kind) {
    case Kind::Int: {
      long long x = 0;
      if (v.is_number_unsigned()) {
        // Compared while still unsigned: 18446744073709551615 converted to long long first would
        // become -1 and pass the check below.
        if (v.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX))
          Fail(fmt::format("integer {} is out of range", v.dump()));
        x = static_cast<long long>(v.get<unsigned long long>());
      } else if (v.is_number_integer()) {
        x = v.get<long long>();
      } else if (v.is_number_float() && std::isfinite(v.get<double>()) &&
                 std::floor(v.get<double>()) == v.get<double>() &&
                 std::fabs(v.get<double>()) < 1e12) {
        // Whole floats count as integers: 3.0 gives 3, while 2.5 ends in the error below. The 1e12
        // limit keeps this conversion defined; 3e9 gets through here and fails the int range
        // check.
        x = static_cast<long long>(v.get<double>());
      } else {
        Fail("expected an integer, got " + Describe(v));
      }
      if (x < INT_MIN || x > INT_MAX) Fail(fmt::format("integer {} is out of range", v.dump()));
      *static_cast<int*>(dst) = static_cast<int>(x);
      return;
    }
    case Kind::Float:
      *static_cast<float*>(dst) = ReadFloat(v, "expected a number");
      return;
    case Kind::Bool:
      if (!v.is_boolean()) Fail("expected true or false, got " + Describe(v));
      *static_cast<bool*>(dst) = v.get<bool>();
      return;
    case Kind::String:
      if (!v.is_string()) Fail("expected a string, got " + Describe(v));
      *static_cast<std::string*>(dst) = v.get<std::string>();
      return;
    case Kind::Vec2: {
      float f[2];
      ReadFloats(v, f, 2, ExpectedVector(d.kind));
      *static_cast<Vec2*>(dst) = Vec2(f[0], f[1]);
      return;
    }
    case Kind::Vec3: {
      float f[3];
      ReadFloats(v, f, 3, ExpectedVector(d.kind));
      *static_cast<Vec3*>(dst) = Vec3(f[0], f[1], f[2]);
      return;
    }
    case Kind::Vec4: {
      float f[4];
      ReadFloats(v, f, 4, ExpectedVector(d.kind));
      *static_cast<Vec4*>(dst) = Vec4(f[0], f[1], f[2], f[3]);
      return;
    }
    case Kind::Color: {
      static constexpr const char* kExpected =
          "expected a colour [r, g, b], [r, g, b, a] (0..1) or \"#RRGGBB(AA)\"";
      // The colour is put together in a local, so a malformed one leaves the field as it was.
      // Alpha is 1 unless a fourth component is given.
      Color c;
      if (v.is_string()) {
        if (!ParseHexColor(v.get<std::string>(), &c))
          Fail(fmt::format("{}, got {}", kExpected, Describe(v)));
      } else {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4))
          Fail(fmt::format("{}, got {}", kExpected, Describe(v)));
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
          PathStep step(path, i);
          ch[i] = ReadFloat(v[i], "expected a number");
          if (ch[i] < 0 || ch[i] > 1)
            Fail(fmt::format("colour components are 0..1, got {}", v[i].dump()));
        }
        c = Color(ch[0], ch[1], ch[2], ch[3]);
      }
      *static_cast<Color*>(dst) = c;
      return;
    }
    case Kind::Quat: {
      float e[3];
      ReadFloats(v, e, 3, "expected Euler angles [x, y, z] in degrees");
      *static_cast<Quat*>(dst) = QuatFromEuler({e[0], e[1], e[2]});
      return;
    }
    case Kind::Enum: {
      std::string name = d.name.empty() ? "enum" : "enum " + d.name;
      if (v.is_string()) {
        bool ok = false;
        int x = d.EnumValue(v.get<std::string>(), &ok);
        if (!ok) {
          if (d.enumValues.empty())
            Fail(fmt::format("{} has no registered names; give its number", name));
          Fail(fmt::format("{} has no value {} (values: {})", name, Quote(v.get<std::string>()),
                           EnumNames(d)));
        }
        WriteEnum(dst, d.enumBytes, x);
        return;
      }
      if (v.is_number_integer()) {
        // An unsigned number above INT_MAX becomes INT_MAX + 1, so it cannot wrap:
        // 18446744073709551615 would otherwise turn into -1 and could match a value of -1.
        long long x = v.is_number_unsigned() &&
                              v.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)
                          ? static_cast<long long>(INT_MAX) + 1
                          : v.get<long long>();
        bool listed = d.enumValues.empty() && x >= INT_MIN && x <= INT_MAX;
        // Once names are registered, a number must equal one of their values: with 1 and 2
        // registered, 3 is refused. Without names, whatever fits an int is taken.
        for (auto& [n, ev] : d.enumValues)
          if (ev == x) listed = true;
        if (!listed)
          Fail(fmt::format("{} has no value {} (values: {})", name, v.dump(), EnumNames(d)));
        WriteEnum(dst, d.enumBytes, x);
        return;
      }
      Fail(fmt::format("expected a name of {} or its number, got {}", name, Describe(v)));
    }
    case Kind::ObjectRef:
    case Kind::ComponentRef:
    case Kind::ResourceRef: {
      if (v.is_null()) {
        // Null needs no lookup, so it takes effect at once and is not queued.
        d.setRef(dst, nullptr);
        return;
      }
      bool resourceOnly = d.kind == Kind::ResourceRef;
      if (!v.is_string())
        Fail(resourceOnly ? "expected \"res:<path>\" or null, got " + Describe(v)
                          : "expected an object path, \"res:<path>\" or null, got " + Describe(v));
      const std::string& text = v.get_ref<const std::string&>();
      if (text.rfind("res:", 0) == 0) {
        // Only the form of the path is checked here; whether the resource exists shows when the
        // reference is resolved.
        if (std::string why = ContentStore::CheckResourcePath(std::string_view(text).substr(4));
            !why.empty())
          Fail(fmt::format("invalid resource path {}: {}", Quote(text.substr(4)), why));
      } else {
        if (resourceOnly) Fail("expected \"res:<path>\" or null, got " + Describe(v));
        if (!world_ && !tree_)
          Fail("a settings asset can only refer to resources (\"res:<path>\"), got " + Describe(v));
        if (text.empty()) Fail("an object path cannot be empty (use null for none)");
      }
      // Text and path are stored as copies because path moves on with the reading. The destination
      // and the descriptor are kept as pointers and must stay valid until the reference is
      // resolved.
      refs_.push_back({dst, &d, text, path.str()});
      return;
    }
    case Kind::Array: {
      if (!v.is_array()) Fail("expected an array, got " + Describe(v));
      if (v.size() > kMaxArrayLength)
        Fail(fmt::format("array longer than {} elements", kMaxArrayLength));
      // Resized once, before the elements are read: references inside them queue element
      // addresses, which a later resize could move. The new length replaces the old one, so an
      // override with one element leaves an array of one.
      d.arrayResize(dst, v.size());
      for (std::size_t i = 0; i < v.size(); ++i) {
        PathStep step(path, i);
        ReadValue(v[i], *d.element, d.arrayAt(dst, i));
      }
      return;
    }
    case Kind::Record:
      ReadRecord(v, d, dst);
      return;
    case Kind::Callback:
      ReadEventList(v, static_cast<EventList*>(dst));
      return;
  }
  // Reached by a kind that has no case above; the cases themselves return or fail.
  Fail("field of an unsupported kind");
}

void ContentReader::ReadEventList(const Json& v, EventList* list) {
  // The list is replaced, not extended: calls copied from a template are dropped, and null or an
  // empty array leaves none.
  list->calls.clear();
  if (v.is_null()) return;
  if (!v.is_array())
    Fail("expected an array of calls {\"target\", \"method\"...}, got " + Describe(v));
  for (std::size_t i = 0; i < v.size(); ++i) {
    PathStep step(path, i);
    const Json& e = v[i];
    if (!e.is_object())
      Fail("expected a call {\"target\", \"component\", \"method\", \"arg\"}, got " + Describe(e));
    CheckKeys(e, {"target", "component", "method", "arg"}, file_, path);
    EventCall call;
    std::string target;
    {
      auto it = e.find("target");
      if (it == e.end()) Fail("a call needs a \"target\" object path");
      PathStep ts(path, "target");
      if (!it->is_string() || it->get_ref<const std::string&>().empty())
        Fail("expected an object path, got " + Describe(*it));
      target = it->get<std::string>();
      if (!world_ && !tree_) Fail("a settings asset cannot hold calls to scene objects");
      if (target.rfind("res:", 0) == 0)
        Fail("a call's target must be an object of this file, not a resource");
    }
    {
      auto it = e.find("method");
      if (it == e.end()) Fail("a call needs a \"method\"");
      PathStep ms(path, "method");
      if (!it->is_string() || it->get_ref<const std::string&>().empty())
        Fail("expected a method name, got " + Describe(*it));
      call.method = it->get<std::string>();
    }
    if (auto it = e.find("component"); it != e.end()) {
      PathStep cs(path, "component");
      if (!it->is_string()) Fail("expected a component type name, got " + Describe(*it));
      call.component = it->get<std::string>();
      // Checks that the type is known and is a component type. Whether the target has such a
      // component, and the method, is left to ResolveCall, which runs when the object can be
      // found.
      const TypeInfo* t = TypeRegistry::Find(call.component);
      if (!t || t->isAsset) Fail("unknown component type " + Quote(call.component));
    }
    bool hasArg = false;
    // A null argument counts as none, so hasArg stays false. Otherwise the JSON type picks the
    // argument's type: 3 becomes an int and 3.0 a float.
    if (auto it = e.find("arg"); it != e.end() && !it->is_null()) {
      PathStep as(path, "arg");
      hasArg = true;
      if (it->is_boolean()) {
        call.arg = it->get<bool>();
      } else if (it->is_number_integer()) {
        if ((it->is_number_unsigned() &&
             it->get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)) ||
            it->get<long long>() < INT_MIN || it->get<long long>() > INT_MAX)
          Fail(fmt::format("integer {} is out of range", it->dump()));
        call.arg = it->get<int>();
      } else if (it->is_number_float()) {
        call.arg = ReadFloat(*it, "expected a number");
      } else if (it->is_string()) {
        call.arg = it->get<std::string>();
      } else {
        Fail("expected an argument (true/false, a number or a string), got " + Describe(*it));
      }
    }
    list->calls.push_back(std::move(call));
    // Refers to the call by list and index, since a pointer to it would dangle when calls grows:
    // the third call is stored as index 2. The list itself must not move before ResolveCall runs.
    calls_.push_back({list, list->calls.size() - 1, std::move(target), hasArg, path.str()});
  }
}

}  // namespace tw::content
