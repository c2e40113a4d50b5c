// The forms runtime in one include.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListControl.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Twips.h"
