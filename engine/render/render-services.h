// Fills the slots through which the layers below reach the render layer.
#pragma once

void KwRenderInstallServices();
