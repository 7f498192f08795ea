#pragma once

#include "utils/I_TSerialize.h"

// What the frame carrier (record 87) needs of a logical frame, which lives in
// the core layer: its bytes, its copy and its id for the logs. The core's
// C_TFrame implements it and installs the factory of received frames.
class I_TLogicalFrame : public I_TSerialize
{
public:
    I_TLogicalFrame* Clone() const override = 0;
    virtual unsigned int GetID() const = 0;
};
