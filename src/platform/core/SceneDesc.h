#pragma once
// Scene and prefab files as data: what a load reads from content/ before it makes any object.
//
// A scene file:   { "name": "menu", "objects": [ <object>, ... ] }
// A prefab file:  <object>            (content/prefabs/<name>.prefab.json)
// An object:
//   { "name": "Canvas", "id": "canvas", "tag": "Untagged", "active": true,
//     "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z] or s,
//     "components": [ { "type": "GameManager", "enabled": true, "<field>": <value>, ... } ],
//     "children": [ <object>, ... ] }
// A prefab instance: { "prefab": "animals/wolf", <any object key, overriding the prefab's root>,
//     "overrides": { "Body/Head": { <object keys> } } }
//   Components listed on an instance or an override merge into the prefab's component of the
//   same type (field by field), or are added; children listed there are added.
// Included files: { "name": "Levels", "include": "levels/career.json" } adds, as children, the
//   object of each file that the list file names ({"files": ["levels/level1.json", ...]}), in
//   order; each file is scoped as a prefab instance is. A bad included file refuses the scene.
// References: "#id" finds the object with that id, otherwise the text is a path of names: from
// a scene root in a scene file ("Canvas/Panel/Button"), from the prefab's root in a prefab file
// ("Body/Head", "." for the root). A prefab's ids and paths are its own; a reference written in
// a prefab that finds nothing there is looked for in the scene that holds the instance.
//
// Parsing checks the structure, the component types and the field names; the values are
// checked when the objects are built. Either way, a bad file is refused whole with a SceneError.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::json;
class TypeRegistry;
struct ComponentType;
struct ObjectDesc;

// Bad content: one line naming the file, the object and the offending name. The message is
// made fit for a player as it is built (see readableContentMessage).
class SceneError : public std::runtime_error {
 public:
  explicit SceneError(const std::string& message);
};

// Limits on the shape of content files, so that no file can exhaust a stack or the memory.
inline constexpr int kMaxJsonDepth = 512;      // arrays and objects inside each other, in any file
inline constexpr int kMaxObjectDepth = 128;    // objects under objects, prefab instances included
inline constexpr std::size_t kMaxContentFileBytes = 64 * 1024 * 1024;  // a content file read whole
inline constexpr std::size_t kMaxContentNameBytes = 200;  // a prefab, controller, rig or picture name

// A message about content in one readable line: a library's tag ("[json.exception.type_error.302] ")
// dropped, line breaks made spaces, and every word longer than 160 characters (a path, a name
// gone wild) cut to its first and last 60 characters around "...".
std::string readableContentMessage(std::string message);
// A content name that becomes part of a file name: SceneError ("<what> name ... is N characters
// long") when it is longer than kMaxContentNameBytes, so that no filesystem call is asked about it.
void checkContentName(const std::string& name, const char* what);

// A prefab as read from its file, shared by every field and instance that names it.
struct Prefab {
  std::string name;             // "animals/wolf"
  std::filesystem::path file;   // content/prefabs/animals/wolf.prefab.json
  Json json;
};

// Where names and ids in a piece of content are looked up: a scene file or a prefab instance.
struct Scope {
  std::string file;                        // for messages
  const ObjectDesc* root = nullptr;        // a prefab instance's root; null for the scene
  const std::vector<std::unique_ptr<ObjectDesc>>* roots = nullptr;  // the scene's roots
  std::unordered_map<std::string, const ObjectDesc*> ids;
  const Scope* parent = nullptr;           // the scene around a prefab instance

  // The object a reference names, or nullptr.
  [[nodiscard]] const ObjectDesc* resolve(const std::string& reference) const;
};

struct FieldValue {
  Json value;
  const Scope* scope = nullptr;  // the file it was written in, for references and messages
};

struct ComponentDesc {
  const ComponentType* type = nullptr;
  std::optional<bool> enabled;
  std::vector<std::pair<std::string, FieldValue>> fields;  // in the order written
};

struct ObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::vector<ComponentDesc> components;
  std::vector<std::unique_ptr<ObjectDesc>> children;
  std::string path;              // full path from the top of the load, for messages
  std::string file;              // the file that made this object

  [[nodiscard]] size_t countObjects() const;
  [[nodiscard]] const ObjectDesc* findChild(std::string_view childPath) const;
};

// Reads prefab files; shared by a load's parser and its builder. Safe to use from the loading
// thread only while the main thread does not use it.
class PrefabSource {
 public:
  explicit PrefabSource(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}
  // The prefab, read and parsed once; SceneError when it is missing or malformed.
  std::shared_ptr<const Prefab> get(const std::string& name);
  [[nodiscard]] const std::filesystem::path& contentDir() const { return contentDir_; }

 private:
  std::filesystem::path contentDir_;
  std::unordered_map<std::string, std::shared_ptr<const Prefab>> cache_;
};

// The objects of a scene file, or of one prefab instance, ready to be built.
struct SceneDesc {
  std::string name;
  std::string file;
  std::vector<std::unique_ptr<ObjectDesc>> roots;
  std::vector<std::unique_ptr<Scope>> scopes;  // owned here; ObjectDesc and FieldValue point in

  [[nodiscard]] size_t countObjects() const;
};

// Reads a JSON file; SceneError naming the file when it cannot be read or parsed.
Json readJsonFile(const std::filesystem::path& file);
// Parses JSON text as readJsonFile does (nesting at most kMaxJsonDepth deep); SceneError
// naming `where` when it is malformed.
Json parseJsonText(std::string_view text, const std::string& where);

// Parses a scene file's JSON into objects, expanding prefab instances.
std::unique_ptr<SceneDesc> parseScene(const Json& json, const std::string& file, const TypeRegistry& registry,
                                      PrefabSource& prefabs);
// Parses one instance of a prefab (for World::instantiate and prefab fields).
std::unique_ptr<SceneDesc> parsePrefabInstance(const Prefab& prefab, const TypeRegistry& registry,
                                               PrefabSource& prefabs);

}  // namespace platform
