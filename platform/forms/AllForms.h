// Everything a form's code needs: the form, every control, and the automation entry points.
#pragma once

#include "forms/Automation.h"
#include "forms/CommonDialog.h"
#include "forms/Controls.h"
#include "forms/FlexGrid.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/RichTextBox.h"
#include "forms/Tabs.h"
#include "forms/UserControl.h"
