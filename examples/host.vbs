' A small host: sends everything to QuickBooks and then the expense log, fetches everything back and lists the
' customers.
'
'   %windir%\SysWOW64\cscript //nologo host.vbs C:\path\PLZOVirido2013.dll "Provider=SQLOLEDB;Data Source=..."
'
' The first run registers the library, and so needs an administrator. It changes the company file that QuickBooks has
' open and the database: try it on copies.

Option Explicit

Const enExpenseLog = 7
Const enAll = 13

' Nothing while the library is not registered.
Function NewBridge()
    Set NewBridge = Nothing
    On Error Resume Next
    Set NewBridge = CreateObject("PLZOVirido2013.CPLQBBridge")
End Function

' The library shows most failures to the user and returns False. The few others arrive as errors.
Function Transfer(bridge, name, isSend, table)
    Transfer = False
    On Error Resume Next
    If isSend Then
        Transfer = bridge.SendDataToQB(table)
    Else
        Transfer = bridge.GetDataFromQB(table)
    End If
    If Err.Number <> 0 Then
        WScript.Echo name & " failed with error " & Hex(Err.Number) & ": " & Err.Description
    ElseIf Transfer Then
        WScript.Echo name & " done"
    Else
        WScript.Echo name & " stopped"
    End If
End Function

' The Australian edition gives lists as qbXML, the others as the SDK's own objects.
Sub ListCustomers(bridge)
    Dim customers, i
    If bridge.QBCountry2008 = "AU" Then
        WScript.Echo bridge.GetCustomersUsingXML(True)
        Exit Sub
    End If
    Set customers = bridge.GetCustomers(True)
    If customers Is Nothing Then Exit Sub
    For i = 0 To customers.Count - 1
        WScript.Echo "Customer: " & customers.GetAt(i).FullName.GetValue()
    Next
End Sub

Function Main(library, connectionString)
    Dim bridge, sent
    Main = 1
    Set bridge = NewBridge()
    If bridge Is Nothing Then
        CreateObject("WScript.Shell").Run "regsvr32 /s """ & library & """", 0, True
        Set bridge = CreateObject("PLZOVirido2013.CPLQBBridge")
    End If

    bridge.SetAppName = "Plandrel"
    bridge.ConnectString = connectionString
    bridge.UseKXSTable = True
    bridge.UsePreferencesKX = True

    If Not bridge.ConnectToQB(True) Then Exit Function
    WScript.Echo "Connected to QuickBooks " & bridge.QBHostVer & ", " & bridge.QBCountry
    If Not Transfer(bridge, "Send", True, enAll) Then Exit Function

    ' Slips become bills only when the expense log is asked for by name. That send leaves the TxnIDs of the new bills
    ' in PassedID, which every object of the library shares, and which the sends of time entries, invoices and vendor
    ' bills heed beside the saved filters: the next send of time entries would send none. So it is cleared at once.
    sent = Transfer(bridge, "Expense log", True, enExpenseLog)
    bridge.PassedID = ""
    If Not sent Then Exit Function

    If Not Transfer(bridge, "Fetch", False, enAll) Then Exit Function
    ListCustomers bridge
    Main = 0
End Function

If WScript.Arguments.Count <> 2 Then
    WScript.Echo "Usage: cscript host.vbs LIBRARY CONNECTION-STRING"
    WScript.Quit 2
End If
WScript.Quit Main(WScript.Arguments(0), WScript.Arguments(1))
