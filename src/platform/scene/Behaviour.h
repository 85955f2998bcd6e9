// Behaviour: the base of game classes on nodes; owns its routines, which end with it or when it is hidden.
#pragma once
#include "platform/scene/Component.h"
#include "platform/time/Routine.h"

namespace qv {

class Behaviour : public Component {
  public:
    ~Behaviour() override;
    /// Runs `r` up to its first wait now and resumes it every frame after that. A behaviour whose
    /// node is inactive or destroyed starts nothing (logged), as its routines could never run.
    /// Routines keep running while only the behaviour itself is disabled.
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle h) const;

  protected:
    void OnDeactivated() override { StopAllRoutines(); }

  private:
    friend class RoutineScheduler;
    int routineCount_ = 0;
};

}  // namespace qv
