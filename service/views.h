#pragma once
#include "service_context.h"

// JSON forms of catalogue records as the client reads them.

enum class TitleView { List, Full };

Json titleJson(const ServiceContext &ctx, const Title &t, const ViewerState *viewer, TitleView view);
Json componentsJson(const Title &t, const ViewerState *viewer);
Json personJson(const Person &p, const std::string &role);
double orlavoRate(const ServiceContext &ctx, const Title &t, int64_t *votes);

// Loads the viewer's state when there is one.
std::optional<ViewerState> loadViewer(ServiceContext &ctx, int64_t userId);
