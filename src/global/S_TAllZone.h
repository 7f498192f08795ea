#pragma once

#include "global/S_TBuffMessage.h"

// Items of the table in the synchronised-table form, after a zone change.
class S_TAllZone : public S_TBuffMessage
{
public:
    S_TAllZone();

    QString ToString() override;
};
