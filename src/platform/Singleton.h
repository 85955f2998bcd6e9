// Base of the single-instance managers: created on first access, alive across scene changes.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/Log.h"

namespace qv {

/// Set once the application has started quitting; later accesses to any singleton return null.
struct SingletonState {
    static bool& quitting() {
        static bool q = false;
        return q;
    }
};

template <class T>
class Singleton {
public:
    /// The instance, created on first access; null (with a warning) once the application is quitting.
    static T* Instance() {
        if (SingletonState::quitting()) {
            Log::Warn(std::string("[Singleton] Instance '") + TypeName() + "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard lock(Mutex());
        if (!Holder()) Holder().reset(new T());
        return Holder().get();
    }
    /// True when the instance exists (does not create it).
    static bool Exists() { return Holder() != nullptr; }
    /// Drops the instance (tests start from a fresh manager).
    static void ResetInstance() {
        std::lock_guard lock(Mutex());
        Holder().reset();
    }

protected:
    Singleton() = default;

private:
    static std::unique_ptr<T>& Holder() {
        static std::unique_ptr<T> holder;
        return holder;
    }
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    static const char* TypeName() { return T::kTypeName; }
};

}  // namespace qv
