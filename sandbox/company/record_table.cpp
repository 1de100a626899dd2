// The records that the company keeps, in the notation of platform/qbxml/schema.h and with the groups of the requests.
// OpenBalance, OverrideItemAccountRef and SetCredit are taken in with a new record and never given back.

#include "sandbox/company/kinds.h"

namespace plqb::sandbox::qb {
namespace {

// The raw string becomes the schema at run time, so a C++ comment inside it would be read as table
// text. A name before an equals sign is a group, and a dollar sign puts its content in place. The
// order of the elements matters: nodes sort their children by it, and Pack stores an element's
// place in one byte. In OtherNameRet, ListID is 1, the three stamps are 2 to 4 and Name is 5, so
// Ann is packed as the byte 5, Ann and a zero. Inserting an element ahead of Name makes bytes
// packed earlier unreadable.
constexpr std::string_view kTable = R"(
Stamps = TimeCreated:datetime TimeModified:datetime EditSequence:16 ;
Flat = ListID:id $Stamps Name:text IsActive:bool ;
Nested = ListID:id $Stamps Name:text FullName:text IsActive:bool ParentRef:ref Sublevel:int ;
Transaction = TxnID:id $Stamps TxnNumber:int ;

AccountRet {
    $Nested AccountType:enum $AccountTypes AccountNumber:7 Desc:29 $OpeningBalance Balance:amount TotalBalance:amount
    $TaxCode
}
CustomerRet {
    $Nested $CustomerContact TermsRef:ref $OpeningBalance Balance:amount TotalBalance:amount $TaxCode $SalesTaxCode
    AccountNumber:99 JobStatus:enum $JobStatuses JobStartDate:date JobProjectedEndDate:date JobEndDate:date JobDesc:99
    JobTypeRef:ref Notes:4095
}
EmployeeRet {
    $Flat $EmployeeContact NiNumber:text SIN:11 Fax:21 SSN:11 Email:99 HiredDate:date ReleasedDate:date $EmployeeNotes
    EmployeePayrollInfo $Payroll
}
VendorRet { $Flat $VendorContact TermsRef:ref VendorTaxIdent:15 $OpeningBalance Balance:amount }
OtherNameRet { $Flat }
ClassRet { $Nested }
JobTypeRet { $Nested }
PaymentMethodRet { $Flat }
PayrollItemWageRet { $Flat WageType:enum $WageTypes ExpenseAccountRef:ref! }
SalesTaxCodeRet { $Flat IsTaxable:bool Desc:31 }
StandardTermsRet { $Flat StdDueDays:int }

ItemServiceRet { $Nested $ItemTaxCode $SalesOrPurchase }
ItemOtherChargeRet { $Nested $ItemTaxCode $SalesOrPurchase }
ItemNonInventoryRet { $Nested $ItemTaxCode $SalesOrPurchase }
ItemInventoryRet {
    $Nested $ItemTaxCode $Sales IncomeAccountRef:ref $Purchase COGSAccountRef:ref AssetAccountRef:ref
    QuantityOnHand:quantity
}
ItemDiscountRet { $Nested ItemDesc:4095 $SalesTaxCode DiscountRate:price AccountRef:ref }
ItemPaymentRet { $Flat ItemDesc:4095 DepositToAccountRef:ref PaymentMethodRef:ref }
ItemSalesTaxRet { $Flat ItemDesc:4095 TaxRate:percent TaxVendorRef:ref }
ItemSubtotalRet { $Flat ItemDesc:4095 }
ItemGroupRet { $Flat ItemDesc:4095 }

TimeTrackingRet {
    $Transaction TxnDate:date EntityRef:ref! CustomerRef:ref ItemServiceRef:ref Rate:price Duration:duration
    ClassRef:ref PayrollItemWageRef:ref Notes:4095 IsBillable:bool IsBilled:bool
}

Sale = $Transaction CustomerRef:ref! ClassRef:ref ARAccountRef:ref TxnDate:date RefNumber:11
    BillAddress $Address ShipAddress $Address IsPending:bool TermsRef:ref DueDate:date
    Subtotal:amount SalesTaxTotal:amount ;
SoldLine = { TxnLineID:id $SalesLine $OverrideAccount } ;
SoldGroup = TxnLineID:id ItemGroupRef:ref Desc:4095 Quantity:quantity IsPrintItemsInGroup:bool TotalAmount:amount ;

InvoiceRet {
    $Sale AppliedAmount:amount BalanceRemaining:amount Memo:4095 IsPaid:bool IsToBePrinted:bool
    ( InvoiceLineRet* $SoldLine & InvoiceLineGroupRet* { $SoldGroup InvoiceLineRet* $SoldLine } )
}
CreditMemoRet {
    $Sale TotalAmount:amount CreditRemaining:amount Memo:4095 IsToBePrinted:bool
    ( CreditMemoLineRet* $SoldLine & CreditMemoLineGroupRet* { $SoldGroup CreditMemoLineRet* $SoldLine } )
}
EstimateRet {
    $Transaction CustomerRef:ref! ClassRef:ref TxnDate:date RefNumber:11 BillAddress $Address IsActive:bool
    TermsRef:ref DueDate:date Subtotal:amount SalesTaxTotal:amount TotalAmount:amount Memo:4095
    ( EstimateLineRet* $SoldLine & EstimateLineGroupRet* { $SoldGroup EstimateLineRet* $SoldLine } )
}
ReceivePaymentRet {
    $Transaction CustomerRef:ref! ARAccountRef:ref TxnDate:date RefNumber:20 TotalAmount:amount PaymentMethodRef:ref
    Memo:4095 DepositToAccountRef:ref UnusedPayment:amount
    AppliedToTxnRet* {
        TxnID:id TxnType:text TxnDate:date RefNumber:20 BalanceRemaining:amount Amount:amount
        SetCredit* { CreditTxnID:id AppliedAmount:amount } DiscountAmount:amount DiscountAccountRef:ref
    }
}

BoughtLine = { TxnLineID:id $ItemLine $OverrideAccount $TaxCode Tax1Amount:amount } ;
BoughtLines =
    ExpenseLineRet* { TxnLineID:id $ExpenseLine $TaxCode Tax1Amount:amount }
    ( ItemLineRet* $BoughtLine
    & ItemGroupLineRet* {
        TxnLineID:id ItemGroupRef:ref Desc:4095 Quantity:quantity TotalAmount:amount ItemLineRet* $BoughtLine
    } ) ;

BillRet {
    $Transaction VendorRef:ref! APAccountRef:ref TxnDate:date DueDate:date AmountDue:amount RefNumber:20 TermsRef:ref
    Memo:4095 IsPaid:bool $BoughtLines OpenAmount:amount
}
CheckRet {
    $Transaction AccountRef:ref PayeeEntityRef:ref RefNumber:11 TxnDate:date Amount:amount Memo:4095 Address $Address
    IsToBePrinted:bool $BoughtLines
}
CreditCardChargeRet {
    $Transaction AccountRef:ref PayeeEntityRef:ref TxnDate:date Amount:amount RefNumber:11 Memo:4095 $BoughtLines
}

HostRet {
    ProductName:255 MajorVersion:5 MinorVersion:5 Country:2 SupportedQBXMLVersion:10* IsAutomaticLogin:bool
    QBFileMode:text
}
DataEventSubscriptionRet { $Subscriber }
UIEventSubscriptionRet { $Subscriber }
UIExtensionSubscriptionRet { $Subscriber }
)";

}  // namespace

// Gives the rule that a record's tree starts from; the name is the whole element name, such as
// InvoiceRet. The rule leads to those of the elements below it, which Append, Pack and Unpack use
// to look up or number the children. ApplyPayment relies on AppliedToTxnRet being the repeated
// child of ReceivePaymentRet: it takes each repeated child as an application, so another repeated
// element there would be settled as if it named an invoice.
const qbxml::Rule& RecordRule(std::string_view name) {
    // Built at the first call and kept until the program ends, as nodes hold bare pointers to its
    // rules: a schema rebuilt for each call would leave them pointing at freed memory. The
    // language sees to it that the schema is built once even when threads make the first call
    // together. The request schema goes in by address and supplies the groups that this table uses
    // but does not define, such as $Address and $SalesLine.
    static const qbxml::Schema schema(kTable, &qbxml::RequestSchema());
    return schema.Root().At(name);
}

}  // namespace plqb::sandbox::qb
