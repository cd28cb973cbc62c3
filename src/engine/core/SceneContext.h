#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace zob::engine {

// The scene's context: the registry of its shared instances and of its per-view factories, built by
// the subsystems' installers when the scene starts and torn down with it. While a scene lives it is
// the engine service SceneContext; the template factories the installers register read it there to
// hand each new view its parts. Views themselves never read it.
//
//  - Bind<T>(instance): one shared instance, created by the caller (installers create them eagerly,
//    in their order, so a later instance can be handed the earlier ones).
//  - Get<T>(): the bound instance; asking for something never bound is a wiring fault and throws
//    std::logic_error naming the type (it surfaces at scene start, never mid-game).
//  - Find<T>(): the bound instance or nullptr, for what is optional.
//  - BindFactory<T>(fn) / Make<T>(): a fresh instance for every caller (controllers).
//
// Instances are released in the reverse order of binding when the context goes, so nothing
// outlives what it was built from. Main thread only.
class SceneContext {
public:
    SceneContext() = default;
    SceneContext(const SceneContext&) = delete;
    SceneContext& operator=(const SceneContext&) = delete;
    ~SceneContext() { Clear(); }

    template <class T>
    T& Bind(std::shared_ptr<T> instance) {
        if (!instance) throw std::logic_error("SceneContext: null instance bound for " + Name<T>());
        const auto key = std::type_index(typeid(T));
        if (_instances.contains(key)) throw std::logic_error("SceneContext: " + Name<T>() + " is bound twice");
        T& ref = *instance;
        _instances.emplace(key, instance.get());
        _owned.push_back(std::move(instance));
        return ref;
    }

    template <class T>
    T* Find() const {
        auto it = _instances.find(std::type_index(typeid(T)));
        return it == _instances.end() ? nullptr : static_cast<T*>(it->second);
    }

    template <class T>
    T& Get() const {
        if (T* found = Find<T>()) return *found;
        throw std::logic_error("SceneContext: nothing bound for " + Name<T>());
    }

    template <class T>
    void BindFactory(std::function<std::unique_ptr<T>(SceneContext&)> factory) {
        const auto key = std::type_index(typeid(T));
        if (_factories.contains(key)) throw std::logic_error("SceneContext: factory for " + Name<T>() + " bound twice");
        // Type-erased as a released T*: Make<T> is the only reader and takes it back as a T.
        _factories.emplace(key,
                           [factory = std::move(factory)](SceneContext& c) -> void* { return factory(c).release(); });
    }

    template <class T>
    bool HasFactory() const {
        return _factories.contains(std::type_index(typeid(T)));
    }

    template <class T>
    std::unique_ptr<T> Make() {
        auto it = _factories.find(std::type_index(typeid(T)));
        if (it == _factories.end()) throw std::logic_error("SceneContext: no factory for " + Name<T>());
        return std::unique_ptr<T>(static_cast<T*>(it->second(*this)));
    }

    // Releases every instance, newest first.
    void Clear() {
        _factories.clear();
        _instances.clear();
        while (!_owned.empty()) _owned.pop_back();
    }

private:
    template <class T>
    static std::string Name() {
        return typeid(T).name();
    }

    std::unordered_map<std::type_index, void*> _instances;
    std::vector<std::shared_ptr<void>> _owned;  // binding order
    std::unordered_map<std::type_index, std::function<void*(SceneContext&)>> _factories;
};

}  // namespace zob::engine
