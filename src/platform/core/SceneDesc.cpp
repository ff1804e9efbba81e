/*
 * Turns content JSON into a SceneDesc tree of plain descriptions, expanding prefab instances and
 * included files on the way. The two parse functions at the end each make one Parser, which calls
 * itself for nested objects and asks PrefabSource for prefab JSON. Objects and field values point
 * at Scopes owned by the same SceneDesc, so a later lookup starts in the file that wrote the
 * reference and moves outwards. Final object paths are set only after the whole tree is parsed.
 * Bad content ends the parse with a SceneError, whose constructor also tidies the message.
 */
#include "platform/core/SceneDesc.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/TypeRegistry.h"

namespace platform {

namespace {

// Included files count towards this limit too. The test is made before entering, so sixteen
// expansions may be open at once and the seventeenth is refused.
constexpr int kMaxPrefabDepth = 16;  // deeper nesting is a prefab that contains itself

std::string kindOf(const Json& j) { return jsonKind(j); }

// Recursive-descent parser for one load. The depth_ counter is not put back when a nested call
// throws, so a parser that has thrown must be dropped with its half-filled SceneDesc; both callers
// make a new one per load.
class Parser {
 public:
  Parser(const TypeRegistry& registry, PrefabSource& prefabs, SceneDesc& desc)
      : registry_(registry), prefabs_(prefabs), desc_(desc) {}

  // Scopes are allocated one by one because parsed values, id maps and child scopes keep raw
  // pointers to them or their contents. The returned reference stays valid while desc_.scopes
  // grows.
  Scope& newScope(std::string file, const Scope* parent) {
    auto scope = std::make_unique<Scope>();
    scope->file = std::move(file);
    scope->parent = parent;
    Scope& ref = *scope;
    desc_.scopes.push_back(std::move(scope));
    return ref;
  }

  // Parses one object. A plain object is filled from its own keys; an instance is first built in
  // full from the prefab's JSON, then has its own keys laid over it.
  std::unique_ptr<ObjectDesc> object(const Json& j, Scope& scope, const std::string& parentPath, size_t index) {
    // Stands in for the name in messages until a name is known: the third child of Canvas is
    // "Canvas/#2".
    const std::string provisional = join(parentPath, "#" + std::to_string(index));
    if (!j.is_object()) fail(scope.file, provisional, "expected an object, got " + kindOf(j));
    // Each level is a few frames of this parser and of the builder: the depth is bounded.
    if (objectDepth_ >= kMaxObjectDepth) {
      fail(scope.file, provisional, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }
    // The destructor lowers the count on return and on a throw alike. An instance takes two
    // levels, one for the entry that names the prefab and one for the prefab's root, because the
    // inner object() call runs while this one is still open.
    struct Level {
      int& depth;
      explicit Level(int& d) : depth(d) { ++depth; }
      ~Level() { --depth; }
      Level(const Level&) = delete;
      Level& operator=(const Level&) = delete;
    } level(objectDepth_);
    std::string name = provisional;
    if (j.contains("name") && j["name"].is_string()) name = join(parentPath, j["name"].get<std::string>());

    std::unique_ptr<ObjectDesc> o;
    if (j.contains("prefab")) {
      if (!j["prefab"].is_string()) fail(scope.file, name, "\"prefab\" must be a prefab name");
      const std::string prefabName = j["prefab"].get<std::string>();
      if (depth_ >= kMaxPrefabDepth) fail(scope.file, name, "prefab \"" + prefabName + "\" nests too deep");
      std::shared_ptr<const Prefab> prefab;
      try {
        // Only the lookup is wrapped, to add which object asked for the prefab. Errors from
        // parsing the prefab's objects come later and already name the prefab file.
        prefab = prefabs_.get(prefabName);
      } catch (const SceneError& e) {
        fail(scope.file, name, std::string("prefab \"") + prefabName + "\": " + e.what());
      }
      // The surrounding scope becomes the parent, which is what lets a reference inside the prefab
      // fall back to the content holding the instance.
      Scope& instance = newScope(prefab->file.string(), &scope);
      ++depth_;
      o = object(prefab->json, instance, parentPath, index);
      --depth_;
      // The root exists only once its tree is parsed. That is early enough, since nothing resolves
      // references during parsing.
      instance.root = o.get();
      // Applied last so the instance's keys win, and with the outer scope: an id given here
      // belongs to the surrounding file, and references in these values are looked up from there
      // first.
      apply(*o, j, scope, /*overriding=*/true, parentPath);
    } else {
      o = std::make_unique<ObjectDesc>();
      o->file = scope.file;
      apply(*o, j, scope, /*overriding=*/false, parentPath);
      // An instance needs no such check, because the prefab's root has already passed it and an
      // override cannot set an empty name.
      if (o->name.empty()) fail(scope.file, provisional, "needs a \"name\"");
    }
    return o;
  }

  // Applies the keys of an object (or of an instance or override, onto what it overrides).
  void apply(ObjectDesc& o, const Json& j, Scope& scope, bool overriding, const std::string& parentPath) {
    // object() has checked its own input already; this catches an override whose value is not an
    // object.
    if (!j.is_object()) fail(scope.file, join(parentPath, o.name), "expected an object, got " + kindOf(j));
    // The name is taken before the other keys because the path, the children's paths and the
    // messages below depend on it.
    if (j.contains("name")) {
      if (!j["name"].is_string() || j["name"].get<std::string>().empty()) {
        fail(scope.file, join(parentPath, o.name), "\"name\" must be a non-empty text");
      }
      o.name = j["name"].get<std::string>();
    }
    o.path = join(parentPath, o.name);
    const std::string& path = o.path;
    // The JSON library keeps object keys sorted, so the order in the file has no effect: children,
    // components and include come before overrides. An override can therefore reach children that
    // the same object adds.
    for (const auto& [key, value] : j.items()) {
      if (key == "name" || key == "prefab") continue;
      if (key == "id") {
        if (!value.is_string() || value.get<std::string>().empty()) fail(scope.file, path, "\"id\" must be a text");
        // Ids are unique per scope, so two instances of one prefab do not clash. Storing the
        // address of o works because objects are held by unique_ptr and do not move when a list of
        // children grows.
        if (!scope.ids.emplace(value.get<std::string>(), &o).second) {
          fail(scope.file, path, "id \"" + value.get<std::string>() + "\" is used twice");
        }
      } else if (key == "tag") {
        if (!value.is_string()) fail(scope.file, path, "\"tag\" must be a text");
        o.tag = value.get<std::string>();
      } else if (key == "active") {
        if (!value.is_boolean()) fail(scope.file, path, "\"active\" must be true or false");
        o.active = value.get<bool>();
      } else if (key == "position") {
        o.position = vec3(value, scope.file, path, "position");
      } else if (key == "rotation") {
        o.rotation = eulerDegrees(vec3(value, scope.file, path, "rotation"));
      } else if (key == "scale") {
        // A single number scales all axes alike: 2 gives (2, 2, 2).
        o.scale = value.is_number() ? glm::vec3(value.get<float>()) : vec3(value, scope.file, path, "scale");
      } else if (key == "components") {
        components(o, value, scope, overriding);
      } else if (key == "children") {
        if (!value.is_array()) fail(scope.file, path, "\"children\" must be a list");
        // New children go after those the object already has, so an instance adds to the prefab's
        // children and does not replace them.
        for (size_t i = 0; i < value.size(); ++i) o.children.push_back(object(value[i], scope, path, i));
      } else if (key == "include") {
        include(o, value, scope);
      } else if (key == "overrides") {
        if (!value.is_object()) fail(scope.file, path, "\"overrides\" must map paths to object keys");
        // Each path is looked up among the names as they stand at that moment, so an override that
        // renames an object changes what later paths must say.
        for (const auto& [childPath, keys] : value.items()) {
          auto* target = const_cast<ObjectDesc*>(o.findChild(childPath));  // NOLINT: our own tree
          if (target == nullptr) fail(scope.file, path, "override for \"" + childPath + "\", which is not there");
          // For "Wolf/Body/Head" the parent path is "Wolf/Body". The path "." targets o itself,
          // whose parent path was passed in and may be empty.
          const std::string targetParent = target->path.substr(0, target->path.rfind('/'));
          apply(*target, keys, scope, /*overriding=*/true, target == &o ? parentPath : targetParent);
        }
      } else {
        fail(scope.file, path, "unknown key \"" + key + "\"");
      }
    }
  }

  // "include": a list file under content/ ({"files": ["levels/level2.json", ...]}) whose files
  // each hold one object, added as children in the list's order. Each file is its own scope,
  // as a prefab instance is: its ids and paths are its own, and a reference that finds nothing
  // in it is looked for in the scene around it.
  void include(ObjectDesc& o, const Json& value, Scope& scope) {
    if (!value.is_string()) fail(scope.file, o.path, "\"include\" must name a list file");
    const std::string listName = value.get<std::string>();
    if (depth_ >= kMaxPrefabDepth) fail(scope.file, o.path, "include \"" + listName + "\" nests too deep");
    const std::filesystem::path listFile = contentFile(listName, scope.file, o.path);
    const Json list = readJsonFile(listFile);
    // Exactly one key is accepted, so a misspelt or extra key is reported instead of ignored.
    if (!list.is_object() || list.size() != 1 || !list.contains("files") || !list["files"].is_array()) {
      throw SceneError(listFile.string() + ": expected {\"files\": [ <file>, ... ]}");
    }
    for (const Json& entry : list["files"]) {
      if (!entry.is_string()) throw SceneError(listFile.string() + ": each file must be a text");
      // The list file is passed as the source, so a bad entry is blamed on the list and not on the
      // file that included it.
      const std::filesystem::path file = contentFile(entry.get<std::string>(), listFile.string(), o.path);
      Scope& own = newScope(file.string(), &scope);
      ++depth_;
      // The index is the child's position among all of o's children, which may already hold some
      // from "children" or a prefab.
      std::unique_ptr<ObjectDesc> child = object(readJsonFile(file), own, o.path, o.children.size());
      --depth_;
      own.root = child.get();
      o.children.push_back(std::move(child));
    }
  }

  // A file named inside content/, refused when the name could leave it or the file is missing.
  std::filesystem::path contentFile(const std::string& name, const std::string& from, const std::string& path) const {
    // Two dots are refused anywhere in the name, so "a..b.json" fails as well.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
      fail(from, path, "\"" + name + "\" is not a file in the content folder");
    }
    std::filesystem::path file = prefabs_.contentDir() / name;
    if (!std::filesystem::exists(file)) fail(from, path, file.string() + " does not exist");
    return file;
  }

  void components(ObjectDesc& o, const Json& list, Scope& scope, bool overriding) {
    if (!list.is_array()) fail(scope.file, o.path, "\"components\" must be a list");
    for (const Json& c : list) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        fail(scope.file, o.path, "each component needs a \"type\"");
      }
      const std::string typeName = c["type"].get<std::string>();
      const ComponentType* type = registry_.find(typeName);
      if (type == nullptr) fail(scope.file, o.path, "unknown component \"" + typeName + "\"");
      ComponentDesc* target = nullptr;
      // Without overriding, two entries of one type make two components. With it, an entry merges
      // into the first component of its type, including one added earlier in the same list.
      if (overriding) {
        for (ComponentDesc& existing : o.components) {
          if (existing.type == type) {
            target = &existing;
            break;
          }
        }
      }
      // The pointer is used only within this pass of the loop, since a later emplace_back may move
      // the components.
      if (target == nullptr) {
        o.components.emplace_back();
        target = &o.components.back();
        target->type = type;
      }
      for (const auto& [key, value] : c.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
          if (!value.is_boolean()) fail(scope.file, o.path, "component \"" + typeName + "\": \"enabled\" must be true or false");
          target->enabled = value.get<bool>();
          continue;
        }
        // Field names are checked here against the registered type; the value is stored unread for
        // the builder to check.
        if (type->field(key) == nullptr) {
          fail(scope.file, o.path, "component \"" + typeName + "\": unknown field \"" + key + "\"");
        }
        const std::string& name = key;  // a plain reference: clang 14 cannot capture a binding
        // An overridden field keeps its place in the list, while a new one goes to the end.
        auto it = std::find_if(target->fields.begin(), target->fields.end(), [&](auto& f) { return f.first == name; });
        if (it != target->fields.end()) {
          // The scope is replaced together with the value. Keeping the prefab's scope would look
          // up the new reference in the wrong file first.
          it->second = FieldValue{value, &scope};
        } else {
          target->fields.emplace_back(key, FieldValue{value, &scope});
        }
      }
    }
  }

  // Being noreturn, it lets callers carry on as if the check held, as components() does after a
  // null type.
  [[noreturn]] static void fail(const std::string& file, const std::string& path, const std::string& what) {
    throw SceneError(file + ": object \"" + path + "\": " + what);
  }

 private:
  static std::string join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
  }

  static glm::vec3 vec3(const Json& j, const std::string& file, const std::string& path, const char* key) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
      fail(file, path, std::string("\"") + key + "\" must be [x, y, z]");
    }
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  }

  const TypeRegistry& registry_;
  PrefabSource& prefabs_;
  SceneDesc& desc_;
  // Raised for included files as well as prefab instances.
  int depth_ = 0;        // prefab instances inside each other
  int objectDepth_ = 0;  // objects inside each other, prefab instances included
};

// Recomputes paths from the final names. A prefab's children are parsed under the prefab's own
// root name, so renaming the instance from "Wolf" to "Alpha" leaves "Wolf/Body" behind until this
// makes it "Alpha/Body".
void assignPaths(ObjectDesc& o, const std::string& parentPath) {
  o.path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
  for (auto& c : o.children) assignPaths(*c, o.path);
}

size_t countTree(const ObjectDesc& o) {
  size_t n = 1;
  for (const auto& c : o.children) n += countTree(*c);
  return n;
}

}  // namespace

// Tries this scope, then its parents, and the nearest match wins. An id is looked up only in the
// id maps, never as a path. Where a scope has a root, an empty reference or "." gives that root.
const ObjectDesc* Scope::resolve(const std::string& reference) const {
  for (const Scope* s = this; s != nullptr; s = s->parent) {
    if (!reference.empty() && reference[0] == '#') {
      auto it = s->ids.find(reference.substr(1));
      if (it != s->ids.end()) return it->second;
      continue;
    }
    if (s->root != nullptr) {
      if (const ObjectDesc* o = s->root->findChild(reference)) return o;
    } else if (s->roots != nullptr) {
      const size_t slash = reference.find('/');
      const std::string first = reference.substr(0, slash);
      // The scene has no single root, so the first name picks one: "Canvas/Panel" looks for
      // "Panel" under "Canvas". If roots share a name, the next is tried when the rest of the path
      // is not found under the first.
      for (const auto& top : *s->roots) {
        if (top->name != first) continue;
        if (slash == std::string::npos) return top.get();
        if (const ObjectDesc* o = top->findChild(reference.substr(slash + 1))) return o;
      }
    }
  }
  return nullptr;
}

size_t ObjectDesc::countObjects() const { return countTree(*this); }

// Walks down one name at a time. An empty path returns this object, and a missing name returns
// null. Among children with the same name the first is taken, without going back to try another.
const ObjectDesc* ObjectDesc::findChild(std::string_view childPath) const {
  const ObjectDesc* current = this;
  while (!childPath.empty() && current != nullptr) {
    const size_t slash = childPath.find('/');
    const std::string_view part = childPath.substr(0, slash);
    childPath = slash == std::string_view::npos ? std::string_view{} : childPath.substr(slash + 1);
    // Empty parts and "." stay on the current object, so "./Body//Head" equals "Body/Head".
    if (part.empty() || part == ".") continue;
    const ObjectDesc* next = nullptr;
    for (const auto& child : current->children) {
      if (child->name == part) {
        next = child.get();
        break;
      }
    }
    current = next;
  }
  return current;
}

size_t SceneDesc::countObjects() const {
  size_t n = 0;
  for (const auto& r : roots) n += r->countObjects();
  return n;
}

SceneError::SceneError(const std::string& message) : std::runtime_error(readableContentMessage(message)) {}

// Errors are often wrapped and pass through here again. A shortened word has 60 + 3 + 60 = 123
// characters, below the 160 limit, so a second pass leaves it alone.
std::string readableContentMessage(std::string message) {
  constexpr std::size_t kLongWord = 160;
  constexpr std::size_t kKeptEnd = 60;
  // nlohmann's tags: "[json.exception.<kind>.<number>] ", anywhere in the text.
  for (size_t at = message.find("[json.exception."); at != std::string::npos; at = message.find("[json.exception.", at)) {
    const size_t close = message.find("] ", at);
    if (close == std::string::npos) break;
    message.erase(at, close + 2 - at);
  }
  for (char& c : message) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  std::string out;
  out.reserve(std::min(message.size(), std::size_t{4096}));
  size_t i = 0;
  while (i < message.size()) {
    // When no space is left, find gives npos and min turns that into the end of the text.
    const size_t end = std::min(message.find(' ', i), message.size());
    if (end - i > kLongWord) {
      out.append(message, i, kKeptEnd).append("...").append(message, end - kKeptEnd, kKeptEnd);
    } else {
      out.append(message, i, end - i);
    }
    // The space is copied only where one was found, so runs of spaces survive and none is added at
    // the end.
    if (end < message.size()) out.push_back(' ');
    i = end + 1;
  }
  return out;
}

void checkContentName(const std::string& name, const char* what) {
  if (name.size() > kMaxContentNameBytes) {
    throw SceneError(std::string(what) + " name \"" + name + "\" is " + std::to_string(name.size()) +
                     " characters long, over the " + std::to_string(kMaxContentNameBytes) + "-character limit");
  }
}

Json readJsonFile(const std::filesystem::path& file) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(file, ec);
  // If the size cannot be read, the limit is skipped and opening the file decides whether there is
  // an error.
  if (!ec && bytes > kMaxContentFileBytes) {
    throw SceneError(file.string() + ": " + std::to_string(bytes) + " bytes, over the " +
                     std::to_string(kMaxContentFileBytes) + "-byte limit of a content file");
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError(file.string() + ": cannot be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  return parseJsonText(buffer.str(), file.string());
}

Json parseJsonText(std::string_view text, const std::string& where) {
  // Deep nesting is refused while parsing: copies and walks of a JSON tree recurse.
  const Json::parser_callback_t depthLimit = [](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxJsonDepth) {
      throw SceneError("lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    // True tells the JSON parser to keep the value; false would drop it from the result.
    return true;
  };
  try {
    return Json::parse(text, depthLimit);
  } catch (const SceneError& e) {
    // The depth error is thrown inside the callback, which does not know the source, so it is
    // caught here to add it.
    throw SceneError(where + ": malformed JSON: " + e.what());
  } catch (const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ...", or a number too
    // large for a double ("number overflow parsing '1e999'"): the tag is dropped.
    throw SceneError(where + ": malformed JSON: " + e.what());
  }
}

std::shared_ptr<const Prefab> PrefabSource::get(const std::string& name) {
  // Names enter the cache only after passing the checks below and parsing, so a hit needs no
  // second check. A failed lookup stores nothing, and the next request tries the file again.
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
    throw SceneError("not a prefab name");
  }
  checkContentName(name, "prefab");
  auto prefab = std::make_shared<Prefab>();
  prefab->name = name;
  prefab->file = contentDir_ / "prefabs" / (name + ".prefab.json");
  std::error_code ec;
  // With the error code passed, a failed query counts as a missing file and does not throw a
  // filesystem error.
  if (!std::filesystem::exists(prefab->file, ec)) throw SceneError(prefab->file.string() + " does not exist");
  prefab->json = readJsonFile(prefab->file);
  cache_.emplace(name, prefab);
  return prefab;
}

std::unique_ptr<SceneDesc> parseScene(const Json& json, const std::string& file, const TypeRegistry& registry,
                                      PrefabSource& prefabs) {
  auto desc = std::make_unique<SceneDesc>();
  desc->file = file;
  if (!json.is_object()) throw SceneError(file + ": expected {\"name\", \"objects\"}, got " + kindOf(json));
  for (const auto& [key, value] : json.items()) {
    if (key != "name" && key != "objects") throw SceneError(file + ": unknown key \"" + key + "\"");
  }
  if (json.contains("name")) {
    if (!json["name"].is_string()) throw SceneError(file + ": \"name\" must be a text");
    desc->name = json["name"].get<std::string>();
  }
  if (!json.contains("objects") || !json["objects"].is_array()) {
    throw SceneError(file + ": needs a list of \"objects\"");
  }
  Parser parser(registry, prefabs, *desc);
  Scope& scope = parser.newScope(file, nullptr);
  // Points at the list inside the heap-allocated SceneDesc, so it stays valid when the unique_ptr
  // is returned. The list may still be empty here because it is read only when references are
  // resolved.
  scope.roots = &desc->roots;
  const Json& objects = json["objects"];
  for (size_t i = 0; i < objects.size(); ++i) desc->roots.push_back(parser.object(objects[i], scope, "", i));
  // Must wait until all renames by instances and overrides are done.
  for (auto& root : desc->roots) assignPaths(*root, "");
  return desc;
}

std::unique_ptr<SceneDesc> parsePrefabInstance(const Prefab& prefab, const TypeRegistry& registry,
                                               PrefabSource& prefabs) {
  auto desc = std::make_unique<SceneDesc>();
  desc->file = prefab.file.string();
  desc->name = prefab.name;
  Parser parser(registry, prefabs, *desc);
  Scope& scope = parser.newScope(prefab.file.string(), nullptr);
  desc->roots.push_back(parser.object(prefab.json, scope, "", 0));
  // Setting root and not roots makes paths start below the prefab's root: "Body/Head", without the
  // root's own name. This scope has no parent, so a lookup in it ends here.
  scope.root = desc->roots.front().get();
  assignPaths(*desc->roots.front(), "");
  return desc;
}

}  // namespace platform
