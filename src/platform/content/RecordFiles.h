// Resource files that hold one record as JSON (materials): read by the content reader with the
// limits, comment keys, value forms ("#RRGGBB" colours, "res:" references, enum names, declared
// ranges and checks) and one-line errors of every other content file.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/content/Resources.h"
#include "platform/core/TypeRegistry.h"

namespace tw {

// Turns the record read from a file into the resource; `name` is the file's name without its
// extension. On failure returns null and sets `problem` to one line, which may start with the
// JSON pointer it is about ("/mainTexture: ...").
template <typename R>
using RecordFileMaker = std::function<std::unique_ptr<Object>(R& record, const std::string& name,
                                                              std::string& problem)>;

// The type-erased form of RegisterRecordFileLoader below: `create` makes a record with its
// defaults, `make` takes a pointer to it.
using AnyRecordFileMaker = std::function<std::unique_ptr<Object>(
    void* record, const std::string& name, std::string& problem)>;
void RegisterRecordFileLoaderOf(std::string extension, std::type_index type, std::size_t maxBytes,
                                const TypeDesc& record,
                                std::function<std::shared_ptr<void>()> create,
                                AnyRecordFileMaker make);

// Lets "<path><extension>" files be loaded as `type`: each file is a JSON object of the fields of
// R (a record type registered with TW_RECORD), at most `maxBytes` long, which `make` turns into
// the resource. Registering the same extension and type again replaces the loader.
template <typename R>
void RegisterRecordFileLoader(std::string extension, std::type_index type, std::size_t maxBytes,
                              RecordFileMaker<R> make) {
  RegisterRecordFileLoaderOf(
      std::move(extension), type, maxBytes, *DescOf<R>(),
      [] { return std::shared_ptr<void>(std::make_shared<R>()); },
      [make](void* record, const std::string& name, std::string& problem) {
        return make(*static_cast<R*>(record), name, problem);
      });
}

}  // namespace tw
