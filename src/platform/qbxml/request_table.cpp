// The requests that the library sends, and of each the elements that it has a use for. schema.h explains the notation.

#include "platform/qbxml/schema.h"

namespace plqb::qbxml {
namespace {

// Order counts twice here. A group has to stand above its first use, because Schema copies its
// tokens in at the dollar sign and throws for a name it has not met. Siblings have to stand as
// they go on the wire, because ReadContent numbers them as it meets them. Braces are part of a
// group: Address brings its own, so BillAddress $Address becomes an aggregate, while Person has
// none and its four elements become siblings of whatever surrounds them. Word lists work alike:
// AccountTypes has braces, but PostingTypes has none, so TxnDelType can add TimeTracking to it.
constexpr std::string_view kTable = R"(
# ---- Shared by several requests

Existing = ListID:id! EditSequence:16! ;
Person = Salutation:15 FirstName:25 MiddleName:5 LastName:25 ;
Address = {
    Addr1:41 Addr2:41 Addr3:41 Addr4:41@2.0 City:31 State:21@not-CA County:21@UK Province:21@not-US PostalCode:13
    Country:31
} ;
Contacts = Phone:21 AltPhone:21 Fax:21 Email:99 Contact:41 AltContact:41 ;
OpeningBalance = OpenBalance:amount OpenBalanceDate:date ;
TaxCode = TaxCodeRef:ref3@2.0@not-US ;
SalesTaxCode = SalesTaxCodeRef:ref3@not-CA ;
Rate = ( Rate:price | RatePercent:percent ) ;

ModifiedDates = FromModifiedDate:datetime ToModifiedDate:datetime ;
ListFilter = ActiveStatus:enum { ActiveOnly InactiveOnly All } $ModifiedDates
    NameRangeFilter { FromName:text ToName:text } ;
ListQuery = { ( ListID:id* | FullName:text* | $ListFilter ) } ;

DateFilter = ( ModifiedDateRangeFilter { $ModifiedDates } | TxnDateRangeFilter { FromTxnDate:date ToTxnDate:date } ) ;
TransactionQuery = {
    ( TxnID:id*
    | RefNumber:text*
    | $DateFilter EntityFilter { ( ListID:id*@2.0 | FullName:text* ) }
      RefNumberRangeFilter { FromRefNumber:text ToRefNumber:text } )
    IncludeLineItems:bool
} ;

# ---- Names

AccountTypes = {
    AccountsPayable AccountsReceivable Bank CostOfGoodsSold CreditCard Equity Expense FixedAsset Income
    LongTermLiability NonPosting OtherAsset OtherCurrentAsset OtherCurrentLiability OtherExpense OtherIncome
} ;
JobStatuses = { Awarded Closed InProgress None NotAwarded Pending } ;
CustomerContact = CompanyName:41 $Person BillAddress $Address ShipAddress $Address $Contacts ;
VendorContact = CompanyName:41 $Person VendorAddress $Address $Contacts AccountNumber:99 Notes:4095@3.0 ;
EmployeeContact = $Person EmployeeAddress { Addr1:41 Addr2:41 City:31 State:21@not-CA Province:21@not-US PostalCode:13 }
    Phone:21 Mobile:21@2.1@not-CA Pager:21@2.1@not-CA AltPhone:21 ;
EmployeeNotes = BirthDate:date@2.0 AccountNumber:99 Notes:4095@3.0@not-CA ;
Payroll = {
    Earnings* { PayrollItemWageRef:ref31! $Rate }
    IsUsingTimeDataToCreatePaychecks:bool
    UseTimeDataToCreatePaychecks:enum@3.0 { NotSet UseTimeData DoNotUseTimeData }
} ;
WageTypes = {
    Bonus Commission HourlyOvertime HourlyRegular HourlySick HourlyVacation SalaryRegular SalarySick SalaryVacation
} ;

# ---- Items

ItemTaxCode = TaxCodeForSaleRef:ref3@2.0@not-US $SalesTaxCode ;
ItemPrice = Desc:4095 ( Price:price | PricePercent:percent ) ;
Sales = SalesDesc:4095 SalesPrice:price ;
Purchase = PurchaseDesc:4095 PurchaseCost:price ;
SalesOrPurchase =
    ( SalesOrPurchase { $ItemPrice AccountRef:ref159! }
    | SalesAndPurchase { $Sales IncomeAccountRef:ref159! $Purchase ExpenseAccountRef:ref159! } ) ;
NewItem = { Name:31! IsActive:bool ParentRef:ref $ItemTaxCode $SalesOrPurchase } ;
ExistingItem = $Existing Name:31 IsActive:bool ParentRef:ref $ItemTaxCode ;
ChangedItem = { $ExistingItem ( SalesOrPurchaseMod { $ItemPrice } | SalesAndPurchaseMod { $Sales $Purchase } ) } ;

# ---- Transactions

Billing = CustomerRef:ref209 ClassRef:ref159 BillableStatus:enum@2.0 { Billable NotBillable HasBeenBilled } ;
ExpenseLine = AccountRef:ref159 Amount:amount Memo:4095 $Billing ;
ItemLine = ItemRef:ref Desc:4095 Quantity:quantity Cost:price Amount:amount $Billing ;
SalesLine = ItemRef:ref Desc:4095 Quantity:quantity $Rate ClassRef:ref159 Amount:amount $TaxCode $SalesTaxCode ;
OverrideAccount = OverrideItemAccountRef:ref159@2.0 ;
PostingTypes = Bill Check CreditCardCharge CreditMemo Estimate Invoice ReceivePayment ;

QBXMLMsgsRq {
    HostQueryRq

    AccountAddRq { AccountAdd! {
        Name:31! IsActive:bool ParentRef:ref AccountType:enum! $AccountTypes AccountNumber:7 Desc:29
        $OpeningBalance $TaxCode
    } }
    AccountQueryRq { ( ListID:id* | FullName:text* | $ListFilter AccountType:enum* $AccountTypes ) }

    CustomerAddRq { CustomerAdd! {
        Name:41! IsActive:bool ParentRef:ref $CustomerContact TermsRef:ref31 $OpeningBalance $TaxCode $SalesTaxCode
        AccountNumber:99 JobStatus:enum $JobStatuses JobStartDate:date JobProjectedEndDate:date JobEndDate:date
        JobDesc:99 JobTypeRef:ref159 Notes:4095@3.0
    } }
    CustomerModRq { CustomerMod! {
        $Existing Name:41 IsActive:bool@3.0 ParentRef:ref@3.0 $CustomerContact TermsRef:ref31@3.0
        $TaxCode SalesTaxCodeRef:ref3@3.0@not-CA AccountNumber:99
        JobStatus:enum@3.0 $JobStatuses JobStartDate:date@3.0 JobProjectedEndDate:date@3.0 JobEndDate:date@3.0
        JobDesc:99@3.0 JobTypeRef:ref159@3.0 Notes:4095@3.0
    } }
    CustomerQueryRq $ListQuery

    EmployeeAddRq { EmployeeAdd! {
        Name:41@<3.0 IsActive:bool $EmployeeContact NiNumber:text@UK SIN:15@not-US Fax:21@2.1@not-CA SSN:15@not-CA
        Email:99 HiredDate:date ReleasedDate:date $EmployeeNotes EmployeePayrollInfo@2.0 $Payroll
    } }
    EmployeeModRq { EmployeeMod! {
        $Existing Name:41@<3.0 IsActive:bool@3.0 $EmployeeContact NiNumber:text@2.0@UK Fax:21@2.1@not-CA
        Email:99 $EmployeeNotes EmployeePayrollInfoMod@2.0 $Payroll
    } }
    EmployeeQueryRq $ListQuery

    VendorAddRq { VendorAdd! {
        Name:41! IsActive:bool $VendorContact TermsRef:ref31 VendorTaxIdent:15 $OpeningBalance
    } }
    VendorModRq { VendorMod! {
        $Existing Name:41 IsActive:bool@3.0 $VendorContact TermsRef:ref31@3.0 VendorTaxIdent:15@3.0
    } }
    VendorQueryRq $ListQuery

    ClassQueryRq $ListQuery
    PaymentMethodAddRq { PaymentMethodAdd! { Name:31! IsActive:bool } }
    PayrollItemWageAddRq@2.0 { PayrollItemWageAdd! {
        Name:31! IsActive:bool WageType:enum! $WageTypes ExpenseAccountRef:ref159!
    } }
    PayrollItemWageQueryRq $ListQuery

    ItemQueryRq $ListQuery
    ItemServiceAddRq { ItemServiceAdd! $NewItem }
    ItemServiceModRq { ItemServiceMod! $ChangedItem }
    ItemServiceQueryRq $ListQuery
    ItemOtherChargeAddRq { ItemOtherChargeAdd! $NewItem }
    ItemOtherChargeModRq@3.0 { ItemOtherChargeMod! $ChangedItem }
    ItemOtherChargeQueryRq $ListQuery
    ItemInventoryModRq { ItemInventoryMod! { $ExistingItem $Sales $Purchase } }
    ItemInventoryQueryRq $ListQuery
    ItemNonInventoryModRq { ItemNonInventoryMod! $ChangedItem }
    ItemNonInventoryQueryRq $ListQuery
    ItemPaymentAddRq { ItemPaymentAdd! {
        Name:31! IsActive:bool ItemDesc:4095 DepositToAccountRef:ref159 PaymentMethodRef:ref31
    } }
    ItemSalesTaxAddRq@not-CA { ItemSalesTaxAdd! {
        Name:31! IsActive:bool ItemDesc:4095 TaxRate:percent TaxVendorRef:ref41
    } }
    ItemSalesTaxQueryRq@not-CA $ListQuery
    ItemSubtotalQueryRq $ListQuery

    TimeTrackingAddRq { TimeTrackingAdd! {
        TxnDate:date EntityRef:ref209! CustomerRef:ref209 ItemServiceRef:ref159 Rate:price@<3.0 Duration:duration!
        ClassRef:ref159 PayrollItemWageRef:ref31 Notes:4095 IsBillable:bool
    } }
    TimeTrackingQueryRq { ( TxnID:id* | $DateFilter TimeTrackingEntityFilter { ( ListID:id* | FullName:text* ) } ) }

    InvoiceAddRq { InvoiceAdd! {
        CustomerRef:ref209! ClassRef:ref159 ARAccountRef:ref159 TxnDate:date RefNumber:11
        BillAddress $Address ShipAddress $Address IsPending:bool TermsRef:ref31 DueDate:date Memo:4095
        IsToBePrinted:bool InvoiceLineAdd* { $SalesLine $OverrideAccount }
    } }
    InvoiceQueryRq $TransactionQuery
    CreditMemoQueryRq $TransactionQuery
    EstimateQueryRq $TransactionQuery

    ReceivePaymentAddRq@1.1 { ReceivePaymentAdd! {
        CustomerRef:ref209! ARAccountRef:ref159 TxnDate:date RefNumber:20 TotalAmount:amount PaymentMethodRef:ref31
        Memo:4095
        AppliedToTxnAdd* {
            TxnID:id! PaymentAmount:amount SetCredit* { CreditTxnID:id! AppliedAmount:amount! }
            DiscountAmount:amount DiscountAccountRef:ref159
        }
    } }
    ReceivePaymentQueryRq@1.1 $TransactionQuery

    BillAddRq { BillAdd! {
        VendorRef:ref41! APAccountRef:ref159@2.0 TxnDate:date DueDate:date RefNumber:20 TermsRef:ref31 Memo:4095
        ExpenseLineAdd* { $ExpenseLine $TaxCode } ItemLineAdd* { $ItemLine $OverrideAccount $TaxCode }
    } }
    BillQueryRq $TransactionQuery
    CheckQueryRq $TransactionQuery
    CreditCardChargeQueryRq $TransactionQuery

    ListDelRq@1.1 {
        ListDelType:enum! { Account Customer Employee ItemOtherCharge ItemService Vendor }
        ListID:id!
    }
    TxnDelRq@1.1 { TxnDelType:enum! { $PostingTypes TimeTracking } TxnID:id! }
    TxnDisplayModRq@3.0 { TxnDisplayModType:enum! { $PostingTypes } TxnID:id! }
}

# ---- Subscriptions

Subscriber = SubscriberID:guid! ;
Delivery = DeliveryPolicy:enum! { DeliverAlways DeliverOnlyIfRunning } ;

QBXMLSubscriptionMsgsRq {
    DataEventSubscriptionAddRq@3.0 { DataEventSubscriptionAdd! {
        $Subscriber $Delivery TrackLostEvents:enum { All None }
        ListEventSubscription* {
            ListEventType:enum+ { Customer Employee ItemOtherCharge ItemService Vendor }
            ListEventOperation:enum+ { Add Modify Delete Merge }
        }
        TxnEventSubscription* {
            TxnEventType:enum+ { $PostingTypes TimeTracking }
            TxnEventOperation:enum+ { Add Modify Delete }
        }
    } }
    UIEventSubscriptionAddRq@3.0 { UIEventSubscriptionAdd! {
        $Subscriber $Delivery CompanyFileEventSubscription! { CompanyFileEventOperation:enum+ { Close Open } }
    } }
    UIExtensionSubscriptionAddRq@3.0 { UIExtensionSubscriptionAdd! {
        $Subscriber
        MenuExtensionSubscription! {
            AddToMenu:enum! { File Company Customers Vendors Employees Banking }
            Submenu { MenuItem+ { MenuText:50! EventTag:50! } }
        }
    } }
    DataEventSubscriptionQueryRq@3.0 { $Subscriber }
    UIEventSubscriptionQueryRq@3.0 { $Subscriber }
    UIExtensionSubscriptionQueryRq@3.0 { $Subscriber }
    SubscriptionDelRq@3.0 { $Subscriber SubscriptionType:enum! { Data UI UIExtension } }
}
)";

}  // namespace

// A lookup starts at Root() and goes down by name, for instance At("QBXMLMsgsRq"),
// At("CustomerAddRq"), At("CustomerAdd"). A request that the table lacks makes At throw, so a new
// one needs its entry first. The rules carry what the notation says: Name in EmployeeAdd has the
// limit 41 and ends before 3.0, so it exists in 2.1 but not in 3.0. In CustomerQueryRq, ListID is
// in alternative 0 of the choice and FromModifiedDate in alternative 2, so they exclude each
// other, whereas ActiveStatus shares alternative 2 with FromModifiedDate and may go with it.
const Schema& RequestSchema() {
    // The table is parsed on the first call and kept from then on; the language makes concurrent
    // first calls wait until that is done. Should parsing throw, as LimitOf does for a type like
    // "4x", the object counts as not built and the next call tries again, so such a mistake shows
    // at the first call and not at start-up. The rules hold views into kTable, which works because
    // a constexpr variable at namespace scope lives as long as the program. No base is passed, so
    // each group that the table uses must be defined in it.
    static const Schema schema(kTable);
    // The reference stays valid until static objects are destroyed at exit, and so do pointers and
    // references to the rules inside, since a const schema never adds to its vectors of children.
    // A rule found once can therefore be kept by address. Copying a Rule instead would copy its
    // whole subtree, because children are held by value.
    return schema;
}

}  // namespace plqb::qbxml
