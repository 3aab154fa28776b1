// A run that closes without a filing (cancelled, or with a failed output route) says that no medium
// and no form was made. It takes back what its routes made so that this is true: the print document
// under way is dropped, every file of this run's outputs is removed, and the user is told what was
// removed and which print jobs had already gone out and cannot be taken back.
#pragma once

namespace outside {
class clsProcesadorImpresion;
}

void RetirarSalidas(outside::clsProcesadorImpresion& p_Impresion);
