// Everything the game uses of the engine, in one include.
#pragma once

#include "engine/Action.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Base.h"
#include "engine/Director.h"
#include "engine/Focus.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/ProgressBar.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
